#pragma once
// The virtual file system. Files are named by virtual names:
//   ui/x.png, assets/ui/x.png   an asset, through the asset index
//   user:a/b.dat                the player's data folder
//   common:a.dat                the data folder shared by all players
//   desktop:a.jpg               the desktop folder
//   ::some/native/path          a native path
// A name resolves to a location: a native path, "@<archive>:<offset>,<size>"
// for an archive member or "&<address>,<size>" for a memory block. Names are
// case-insensitive and "\" reads as "/"; names under the data folders can
// never leave their folder.
#include "core/platform/string.h"

// The location of a name, or "" when it does not resolve. With mustExist
// the file must be there to be read (data-folder files also writable).
TString ResolvePath(const TString& name, bool mustExist);

bool FileExists(const TString& name);

// Deletes a "user:" or "common:" file.
bool FileDelete(const TString& name);

// Walks the index names beginning with prefix, in order: start with an empty
// name and call again with the returned name until the result is false.
// Without recursive, names in sub-folders below the prefix are skipped.
bool FileEnumerate(const TString& prefix, TString& name, bool recursive);

// Reads the excluded-name list and scans the asset folder, then the user
// and common folders (unless running inside a host window).
void BuildAssetIndex();

// Adds a native folder tree to the index under a virtual prefix.
void ScanAssetFolder(const TString& folder, const TString& prefix);

// Adds the names of an excluded-name list; the token "-*" forgets the names
// listed before it.
void ParseExcludeList(const char* text);

bool IsNameAllowed(const TString& name);

// The roots of "user:", "common:" and "desktop:".
void SetDataFolders(const TString& user, const TString& common, const TString& desktop);
TString GetUserDataFolder();
TString GetCommonDataFolder();

// Entries of the index made by the archive and memory back ends.
void SetFileLocation(const TString& name, const TString& location);
void RemoveFileLocation(const TString& name);

// Empties the index, the excluded names and the folder roots (shutdown).
void ClearFileIndex();
