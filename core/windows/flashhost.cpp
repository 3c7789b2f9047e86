// A movie from the asset folder played by the system's movie control over the
// game's main window.
#include "core/windows/flashhost.h"

#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/platform/nativepath.h"
#include "core/platform/settings.h"
#include "core/platform/stringtable.h"
#include "core/platform/winplatform.h"
#include "core/windows/embeddedhost.h"
#include "port/host/moviecontrol.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// The control's major version a movie needs: translated movies read their
// texts through variables, which older controls lack.
constexpr int kPlainVersion = 4;
constexpr int kTranslateVersion = 6;

// Marks the string-table labels meant for movies; it is cut off before the label is used as a
// variable name.
const char kFlashPrefix[] = "FLASH_";

bool IsFile(const TString& path)
{
    // The overload with an error code does not throw on a file system error, so a path that cannot
    // be examined just counts as no file.
    std::error_code ignored;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.CStr(), ignored);
}

} // namespace

TFlashHost::TFlashHost(const TString& movieName) : mMovieName(movieName) {}

TFlashHost::~TFlashHost()
{
    Close();
}

// Works in the order refuse, hide the cursor, create, check, cover. Until CoverGame runs the
// cursor is the only state kept for undoing, so every failure after HideGameCursor ends in the one
// branch that restores it.
bool TFlashHost::Open(bool loop, bool translate, bool popup)
{
    // The control is tested first, so a second Open while a movie is up returns false without
    // touching the mouse capture or the running movie.
    if (mControl || !MayOpenHost(popup))
        return false;
    mCursorShown = HideGameCursor();

    const THostArea area = GetHostArea(popup);
    mWidth = area.width;
    mHeight = area.height;
    int required = translate ? kTranslateVersion : kPlainVersion;
    // The setting can raise the required version but not lower it: with a setting of 5 a plain
    // movie needs 5, while a translated one still needs 6.
    required = std::max(required, GetConfig("flashmajorversion").ToInt());

    std::string why;
    mControl = GetHostControls().CreateMovie(area, why);
    if (!mControl)
        LogNoControl("TFlashHost", why);
    else if (GetFlashVersion() < required || !LoadMovie(loop, translate))
        mControl.reset();
    if (!mControl) {
        RestoreGameCursor(mCursorShown);
        return false;
    }
    // Kept for Close, which must undo exactly what CoverGame is told here.
    mPopup = popup;
    CoverGame(popup);
    return true;
}

bool TFlashHost::LoadMovie(bool loop, bool translate)
{
    // The asset folder wins; the name as given is tried only when no regular file is found there.
    TString path = GetFullPath(TString("assets/").Concat(mMovieName));
    if (!IsFile(path))
        path = GetFullPath(mMovieName);
    if (!IsFile(path))
        return false;
    if (!mControl->PutProperty("Movie", std::string(path.CStr())) || !mControl->PutProperty("Loop", loop))
        return false;
    return !translate || Translate();
}

// Stops the movie, fills its variables and plays it again, so the texts are in place before it
// runs on. The movie's own list comes first and the prefixed entries second, so a name found in
// both ends with the prefixed entry's text. Without a string table the movie is only stopped and
// restarted; a failing Stop or Play makes Open fail.
bool TFlashHost::Translate()
{
    if (!CallMethod("Stop", nullptr, nullptr, nullptr))
        return false;
    TApplication* application = TApplication::Instance();
    TStringTable* strings = application ? application->GetStringTable() : nullptr;

    const TString listName("textvarnames");
    TString names;
    if (strings && CallMethod("GetVariable", &listName, nullptr, &names)) {
        // Each name ends with ";"; whatever follows the last one is cut off.
        const std::string list = names.CStr();
        // With "a;b;c" the first pass takes "a" and moves start to 2, the second takes "b" and
        // moves it to 4, and then no ";" is found, so "c" is dropped.
        for (size_t start = 0, end; (end = list.find(';', start)) != std::string::npos; start = end + 1) {
            const TString name(list.substr(start, end - start).c_str());
            TString text;
            strings->Lookup(text, name);
            SetVariable(name, text);
        }
    }
    if (strings) {
        std::vector<std::pair<TString, TString>> entries;
        strings->CollectFlashStrings(entries);
        for (const auto& [label, text] : entries) {
            // Only labels that begin with the prefix count: "FLASH_Title" sets the variable
            // "Title".
            if (std::strncmp(label.CStr(), kFlashPrefix, std::strlen(kFlashPrefix)) == 0)
                SetVariable(TString(label.CStr() + std::strlen(kFlashPrefix)), text);
        }
    }
    return CallMethod("Play", nullptr, nullptr, nullptr);
}

// Besides answering, each call may repair the main window's size, so polling this during a movie
// is what keeps the window large enough.
bool TFlashHost::IsPlaying()
{
    if (!mControl)
        return false;
    TControlValue playing;
    if (!mControl->GetProperty("Playing", playing))
        return false;
    TWinPlatform* platform = TWinPlatform::Instance();
    // The size is enforced only for an active full-screen game outside child mode, and only if
    // Open recorded a real size.
    if (platform && mWidth > 0 && mHeight > 0 && platform->IsFullScreen() && !platform->mChildMode &&
        platform->mAppActive) {
        // A full-screen display that changed mode under the control leaves
        // the main window smaller than the movie; it gets its size back.
        int width = 0;
        int height = 0;
        platform->GetMainWindow().GetClientSize(width, height);
        // One dimension being too small is enough, and then both are set; a larger window is left
        // alone.
        if (width < mWidth || height < mHeight) {
            WriteLog("TFlashHost::IsPlaying: Resizing platform hwnd to %dx%d from %dx%d", mWidth, mHeight, width,
                     height);
            platform->GetMainWindow().SetClientSize(mWidth, mHeight);
        }
    }
    // An answer of another type than bool counts as not playing.
    const bool* value = std::get_if<bool>(&playing);
    return value && *value;
}

void TFlashHost::SetVariable(const TString& name, const TString& value)
{
    if (mControl)
        CallMethod("SetVariable", &name, &value, nullptr);
}

TString TFlashHost::GetVariable(const TString& name, const TString& defaultValue)
{
    TString value;
    // The control's text "undefined" stands for an unknown variable, so a variable really holding
    // that word gives the default too. An empty value is returned as it is.
    if (!mControl || !CallMethod("GetVariable", &name, nullptr, &value) || value == TString("undefined"))
        return defaultValue;
    return value;
}

void TFlashHost::Close()
{
    if (!mControl)
        return;
    // The control goes before UncoverGame, which wipes what it left on the display; mPopup is
    // cleared only after that call has used it.
    mControl.reset();
    UncoverGame(mPopup, mCursorShown);
    mPopup = false;
}

// Uses mControl unchecked, so callers must make sure that a control exists. Null arguments are
// left out rather than passed as empty ones, and a null result means the answer is not wanted.
bool TFlashHost::CallMethod(const char* name, const TString* first, const TString* second, TString* result)
{
    std::vector<std::string> arguments;
    if (first)
        arguments.emplace_back(first->CStr());
    if (second)
        arguments.emplace_back(second->CStr());
    TControlValue answer;
    if (!mControl->CallMethod(name, arguments, answer))
        return false;
    if (result) {
        // An answer that is not text becomes "", and the call still counts as successful.
        const std::string* text = std::get_if<std::string>(&answer);
        *result = TString(text ? text->c_str() : "");
    }
    return true;
}

// Gives 0 when the call fails or the answer is no integer; that is below every version Open can
// require, so such a control is refused.
int TFlashHost::GetFlashVersion()
{
    TControlValue version;
    if (!mControl->CallMethod("FlashVersion", {}, version))
        return 0;
    const int* value = std::get_if<int>(&version);
    // The major version sits in bits 16 to 23: 0x00060000 shifted right by 16 gives 6.
    return value ? (*value >> 16) & 0xFF : 0;
}
