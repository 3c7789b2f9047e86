// The player profiles.
#include "game/engine/profiles.h"

#include "core/platform/application.h"
#include "core/platform/prefsdb.h"
#include "core/services/social/facebookmanager.h"
#include "game/engine/gameengine.h"

namespace engine {

namespace {

// Profile rows are numbered from 0, so this row belongs to no profile; the choice of current
// profile is kept there.
constexpr int kGlobalRow = -1;

// Level 7 with "score" gives "level07_score"; level 123 keeps all its digits. Stored records are
// found by these strings, so another format would no longer find them.
TString LevelKey(int level, const char* field)
{
    return TString::Format("level%.2d_%s", level, field);
}

} // namespace

// Without a database the caller gets its default, just as for a key that was never stored.
int CProfile::GetInt(const TString& key, int defaultValue) const
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    return store ? store->GetInt(key, defaultValue, mRow) : defaultValue;
}

void CProfile::SetInt(const TString& key, int value) const
{
    if (TPrefsDB* store = CGameEngine::GetPrefsDB())
        store->SetInt(key, value, mRow, true);
}

TString CProfile::GetName() const
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    return store ? store->GetString("name", TString(), mRow) : TString();
}

bool CProfile::SetName(const TString& name)
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    // Opened before the write, so that the answer of Commit covers the name.
    TPrefsDB::TChange change(store);
    if (store)
        store->SetString("name", name, mRow, true);
    return change.Commit();
}

int CProfile::GetReachedLevel() const
{
    return GetInt("reached", 0);
}

int CProfile::GetCareerScore() const
{
    return GetInt("careerscore", 0);
}

// A level never won reads as 0, 0 and false. A time of 0 therefore stands for no time yet, and
// SaveLevelRecord relies on that.
void CProfile::GetLevelRecord(int level, int& score, int& time, bool& quality) const
{
    score = GetInt(LevelKey(level, "score"), 0);
    time = GetInt(LevelKey(level, "time"), 0);
    quality = GetInt(LevelKey(level, "quality"), 0) == 1;
}

void CProfile::SaveLevelRecord(int level, int score, int time, bool quality)
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    if (!store)
        return;
    const TString scoreKey = LevelKey(level, "score");
    const TString timeKey = LevelKey(level, "time");
    const TString qualityKey = LevelKey(level, "quality");
    // All three are read before anything is written, because the career score below still needs
    // the old score after the new one has replaced it.
    const int storedScore = store->GetInt(scoreKey, 0, mRow);
    const int storedTime = store->GetInt(timeKey, 0, mRow);
    const int storedQuality = store->GetInt(qualityKey, 0, mRow);
    if (storedScore < score)
        store->SetInt(scoreKey, score, mRow, false);
    // Score, time and quality each keep their own best, so a record can mix runs: 400 points in 90
    // followed by 500 in 100 leaves 500 and 90. Without the test for 0, a first time would never
    // be stored.
    if (storedTime == 0 || time < storedTime)
        store->SetInt(timeKey, time, mRow, false);
    // Once stored as 1, the quality is not taken away by a weaker run.
    if (storedQuality == 0)
        store->SetInt(qualityKey, quality ? 1 : 0, mRow, false);
    // Adds only the improvement, so replays do not count twice: a career score of 1000, with the
    // level going from 400 to 550, becomes 1150.
    if (storedScore < score)
        store->SetInt("careerscore", store->GetInt("careerscore", 0, mRow) + score - storedScore, mRow, false);
    store->Commit();
}

bool CProfile::StoreWonLevel(int level, int score, int time, bool quality, bool lastLevel, bool endCheckpoint)
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    // Stored apart, a kill between the values would show the level's
    // points on a map that does not count it done, or resume a won level.
    TPrefsDB::TChange change(store);
    SaveLevelRecord(level, score, time, quality);
    // Only ever raised: winning level 3 again after reaching 8 leaves 8.
    if (GetReachedLevel() < level)
        SetInt("reached", level);
    if (lastLevel)
        SetInt("gamecompleted", 1);
    if (endCheckpoint)
        SetInt("checkpoint", 0);
    return change.Commit();
}

bool CProfile::IsTipShown(int tip) const
{
    // Tip 5 is stored as "tipid05". Any value but 0 counts as shown, whereas a medal is held only
    // at exactly 1.
    return GetInt(TString::Format("tipid%.2d", tip), 0) != 0;
}

void CProfile::SetTipShown(int tip, bool shown)
{
    SetInt(TString::Format("tipid%.2d", tip), shown ? 1 : 0);
}

bool CProfile::HasMedal(int medal) const
{
    return GetInt(TString::Format("medal_%.2d", medal), 0) == 1;
}

void CProfile::SetMedal(int medal, bool held)
{
    SetInt(TString::Format("medal_%.2d", medal), held ? 1 : 0);
}

void CProfile::SetSbuilds(int count)
{
    SetInt("sbuilds", count);
}

void CProfile::SetObuilds(int count)
{
    SetInt("obuilds", count);
}

// Nothing goes into the buffer, as the setters write straight to the preferences database.
bool CProfile::Save(CSerializableBuffer&)
{
    return true;
}

bool CProfile::Load(CSerializableBuffer&)
{
    return true;
}

// Makes the array index and the database row the same number, which the lookups below depend on.
void CProfiles::AssignRows()
{
    for (int i = 0; i < kMaxProfiles; ++i)
        mProfiles[i].mRow = i;
}

CProfile* CProfiles::GetProfile(int index)
{
    return index >= 0 && index < kMaxProfiles ? &mProfiles[index] : nullptr;
}

int CProfiles::GetProfileCount() const
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    return store ? store->GetUserCount() : 0;
}

CProfile* CProfiles::GetCurrentProfile()
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    if (!store)
        return nullptr;
    // Read from the database on each call, so the stored choice wins over the member.
    mCurrentRow = store->GetInt("curuser", -1, kGlobalRow);
    // A row the database does not hold (a damaged or edited file) is no
    // profile: writing checkpoints or options there would create one.
    if (mCurrentRow < 0 || mCurrentRow >= GetProfileCount())
        return nullptr;
    return GetProfile(mCurrentRow);
}

// Null stores -1, which GetCurrentProfile answers with null. The change counter rises even when
// the same profile is set again.
void CProfiles::SetCurrentProfile(CProfile* profile)
{
    mCurrentRow = profile ? profile->GetRow() : -1;
    ++mChanges;
    if (TPrefsDB* store = CGameEngine::GetPrefsDB())
        store->SetInt("curuser", mCurrentRow, kGlobalRow, true);
    // The social-network module lives with the application object.
    if (profile && TApplication::Instance())
        WYFacebook::TFacebookManager::Instance()->SetCurrentUser(mCurrentRow);
}

CProfile* CProfiles::FindProfileByName(const TString& name)
{
    const int count = GetProfileCount();
    // Bounded by the array as well, since the database may hold more rows than there are profile
    // objects.
    for (int i = 0; i < count && i < kMaxProfiles; ++i) {
        if (mProfiles[i].GetName() == name)
            return &mProfiles[i];
    }
    return nullptr;
}

bool CProfiles::CreateProfile(const TString& name)
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    // The new profile takes the row after the last one: with three profiles in rows 0 to 2 it
    // becomes row 3.
    const int row = GetProfileCount();
    if (!store || row >= kMaxProfiles || FindProfileByName(name))
        return false;
    bool fullScreen = false;
    bool muted = false;
    int soundVolume = 0;
    int musicVolume = 0;
    // A new profile starts with the options in force now.
    GetGameEngine().GetOptions(fullScreen, muted, soundVolume, musicVolume);
    // A profile stored in part would come back with a name and no options.
    TPrefsDB::TChange change(store);
    store->SetString("name", name, row, true);
    store->SetInt("fullscreen", fullScreen ? 1 : 0, row, true);
    store->SetInt("muteall", muted ? 1 : 0, row, true);
    store->SetInt("svolume", soundVolume, row, true);
    store->SetInt("mvolume", musicVolume, row, true);
    // Must be read before SetCurrentProfile overwrites it.
    const int previousRow = store->GetInt("curuser", -1, kGlobalRow);
    SetCurrentProfile(GetProfile(row));
    if (change.Commit())
        return true;
    // The member lies outside the database change, so a failed commit needs it put back by hand.
    mCurrentRow = previousRow;
    return false;
}

void CProfiles::DeleteProfile(int row)
{
    TPrefsDB* store = CGameEngine::GetPrefsDB();
    if (!store || row < 0 || row >= GetProfileCount())
        return;
    store->DeleteUser(row);
    // The count is asked again after the deletion. Deleting row 2 selects row 1; deleting row 0
    // selects row 0 if any profile is left. This happens whichever profile was current.
    if (GetProfileCount() > 0)
        SetCurrentProfile(GetProfile(row > 0 ? row - 1 : 0));
    else
        SetCurrentProfile(nullptr);
}

bool CProfiles::Save(CSerializableBuffer&)
{
    return true;
}

bool CProfiles::Load(CSerializableBuffer&)
{
    return true;
}

} // namespace engine
