#pragma once
// The player profiles: up to 50 per-user rows of the preferences database,
// each read and written by key through a thin handle, and the current
// profile remembered in the global row as "curuser". Values are written with
// an immediate commit unless said otherwise; the values of one event go in
// one commit.
#include "core/platform/string.h"
#include "game/engine/gameenginecomponent.h"

namespace engine {

class CProfile : public CGameEngineComponent {
public:
    int GetRow() const { return mRow; }

    TString GetName() const;
    // False when the file could not be written; the old name stays.
    bool SetName(const TString& name);
    int GetReachedLevel() const;
    int GetCareerScore() const;
    // The best score, the best (lowest, 0 for none) time and the quality mark
    // stored for the level.
    void GetLevelRecord(int level, int& score, int& time, bool& quality) const;
    // Keeps the better score and time, sets the quality mark once, and
    // raises the career score by what the score improved.
    void SaveLevelRecord(int level, int score, int time, bool quality);
    // A won level, stored in one commit: its record as SaveLevelRecord
    // keeps it, the level reached, the game completed after the last
    // level, and the end of the checkpoint when it held this level. False
    // when the file could not be written; then nothing of it is stored.
    bool StoreWonLevel(int level, int score, int time, bool quality, bool lastLevel, bool endCheckpoint);
    bool IsTipShown(int tip) const;
    void SetTipShown(int tip, bool shown);
    bool HasMedal(int medal) const;
    void SetMedal(int medal, bool held);
    void SetSbuilds(int count);
    void SetObuilds(int count);
    // Any integer value of the row; the screens keep their keys ("reached",
    // "tutsenabled", ...) through these.
    int GetInt(const TString& key, int defaultValue) const;
    void SetInt(const TString& key, int value) const;

    // A profile keeps nothing in a checkpoint.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

private:
    friend class CProfiles;

    int mRow = 0;
};

class CProfiles : public CGameEngineComponent {
public:
    static constexpr int kMaxProfiles = 50;

    // Slot i takes row i.
    void AssignRows();
    // Null outside 0..49.
    CProfile* GetProfile(int index);
    // The number of per-user rows; 0 without a preferences store.
    int GetProfileCount() const;
    // The slot of the row stored in "curuser"; null when that is -1 or names
    // no existing row.
    CProfile* GetCurrentProfile();
    // Stores the profile's row (or -1 for none) as "curuser"; a profile's row
    // also goes to the social-network module.
    void SetCurrentProfile(CProfile* profile);
    // Counts the changes of the current profile (chosen, made or deleted),
    // so that screens showing it read it again only after one.
    unsigned GetChangeCount() const { return mChanges; }
    CProfile* FindProfileByName(const TString& name);
    // Adds a row with the name and the engine's current options and makes it
    // current, all in one commit; false with 50 profiles, when the name
    // exists or when the file could not be written.
    bool CreateProfile(const TString& name);
    // Removes the row (later rows move down); the previous row becomes
    // current, or none when no row remains.
    void DeleteProfile(int row);

    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

private:
    CProfile mProfiles[kMaxProfiles];
    int mCurrentRow = -1;
    unsigned mChanges = 0;
};

} // namespace engine
