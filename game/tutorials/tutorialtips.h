#pragma once
// The twenty-one context tips, one class per tip. Each watches one situation
// of play and asks to be shown (or closed); the classes 02 and 03 carry each
// other's number as their id. A tip reads on every reset whether the player
// has seen it, and saves its own fields before those of the engine tip.
#include "game/tutorials/customtip.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace ui {
class CLevelStructure;
}

namespace tutorials {

// Adds the twenty-one tips in class order (ids 1, 3, 2, 4 to 21).
void AddTips(engine::CTutorialTipManager& manager);

// What every game tip shares: its text, its panel position and arrows, the
// seen mark read on reset and, for the classes 01 to 11, the second
// character picture on level 9.
class CGameTip : public CCustomTip {
public:
    bool Save(engine::CSerializableBuffer& buffer) override;
    bool Load(engine::CSerializableBuffer& buffer) override;
    void Refresh() override;

    // The record points into the tip: a copy would read and write the
    // original's fields.
    CGameTip(const CGameTip&) = delete;
    CGameTip& operator=(const CGameTip&) = delete;

protected:
    CGameTip(int32_t id, int classNumber, int32_t panelX, int32_t panelY);
    // Highlight 0 or 1 in use, under the level view.
    void Point(int highlight, EArrowDirection direction, const char* target, int32_t x, int32_t y);
    // Adds one of the class's own fields to its record, which the tip writes
    // before the engine tip's, in the order they were added. A per-level
    // field goes back to false (or 0) on every reset; the others keep their
    // value until the program ends or a checkpoint loads.
    template <class Field>
    void Keep(Field& field)
    {
        mKept.push_back({&field, false});
    }
    template <class Field>
    void KeepPerLevel(Field& field)
    {
        mKept.push_back({&field, true});
    }
    // Reads the record; a class that keeps more than its record extends it.
    virtual bool LoadOwn(engine::CSerializableBuffer& buffer);

private:
    struct TKeptField {
        std::variant<bool*, int32_t*> mField;
        bool mPerLevel;
    };

    bool mLevelCharacter;
    std::vector<TKeptField> mKept;
};

// A tip that asks once per level: 2 s of game time into it, or on the first
// event of a code.
class COnceTip : public CGameTip {
public:
    void Update() override;
    void OnEvent(const gamemaster::GMEvent& event) override;

    bool mDone = false;

protected:
    // A trigger code of 0 asks at 2 s.
    COnceTip(int32_t id, int classNumber, int32_t panelX, int32_t panelY, int32_t trigger);

private:
    int32_t mTrigger;
};

// Materials short for a long time at a structure.
class CTutorialTip01 final : public CGameTip {
public:
    CTutorialTip01();
    void Update() override;
    void OnEvent(const gamemaster::GMEvent& event) override;
    void Refresh() override;

    std::vector<ui::CLevelStructure*> mWatched;

protected:
    bool LoadOwn(engine::CSerializableBuffer& buffer) override;

private:
    // The arrow goes to the counter of what the site lacks, so a player
    // short of planks is not sent to the market of another material.
    void PointAtCounterOf(uint32_t material);
};

// Something was not affordable (the money tip, id 3).
class CTutorialTip02 final : public CGameTip {
public:
    CTutorialTip02();
    void OnEvent(const gamemaster::GMEvent& event) override;
};

// A structure has waited long for workers while such workers stand idle
// (id 2); once until the program ends.
class CTutorialTip03 final : public CGameTip {
public:
    CTutorialTip03();
    void Update() override;
    void OnEvent(const gamemaster::GMEvent& event) override;
    void Refresh() override;

    bool mDone = false;
    std::vector<ui::CLevelStructure*> mWatched;

protected:
    bool LoadOwn(engine::CSerializableBuffer& buffer) override;

private:
    // The watched structure has waited long enough for a kind of worker it
    // lacks, and idle workers of that kind could come from a standing
    // support building.
    static bool Qualifies(ui::CLevelStructure& window, float now, char& letter);
};

// Obstacles on the map, at the level's first frame.
class CTutorialTip04 final : public CGameTip {
public:
    CTutorialTip04();
    void Update() override;
};

// Obstacles still untouched: every 40 s until one finishes a step.
class CTutorialTip05 final : public CGameTip {
public:
    CTutorialTip05();
    void Update() override;
    void OnEvent(const gamemaster::GMEvent& event) override;
    void Refresh() override;

    bool mDone = false;
};

// Rain began: once, unless umbrellas were bought.
class CTutorialTip06 final : public CGameTip {
public:
    CTutorialTip06();
    void OnEvent(const gamemaster::GMEvent& event) override;

    bool mDone = false;
};

// Rain again: every rain after the first, until umbrellas were bought.
class CTutorialTip07 final : public CGameTip {
public:
    CTutorialTip07();
    void OnEvent(const gamemaster::GMEvent& event) override;

    bool mDone = false;
    int32_t mRainCount = 0;
};

// Workers were refused at a target.
class CTutorialTip08 final : public CGameTip {
public:
    CTutorialTip08();
    void OnEvent(const gamemaster::GMEvent& event) override;
};

// Half of the level's time has passed.
class CTutorialTip09 final : public CGameTip {
public:
    CTutorialTip09();
    void Update() override;

    bool mDone = false;
};

// More than two structures completed, yet fewer than two under work.
class CTutorialTip10 final : public CGameTip {
public:
    CTutorialTip10();
    void Update() override;
    void OnEvent(const gamemaster::GMEvent& event) override;

    int32_t mCompleted = 0;
    bool mDone = false;
};

// A worker panel was clicked without workers available; it goes once a
// worker of that kind is free.
class CTutorialTip11 final : public CGameTip {
public:
    CTutorialTip11();
    void Update() override;
    void Refresh() override;
    void OnEvent(const gamemaster::GMEvent& event) override;

    bool mDone = false;

private:
    // The kind of the workers the tip waits for; 0 for none. Not in the
    // record: a level taken up again shows no tip.
    uint32_t mMissing = 0;
    // Kept in the record, always 0.
    int32_t mReserved = 0;
};

class CTutorialTip12 final : public COnceTip {
public:
    CTutorialTip12();
};
class CTutorialTip13 final : public COnceTip {
public:
    CTutorialTip13();
};
// The first processing building reports ready; the tip goes once the
// player has made its first product.
class CTutorialTip14 final : public COnceTip {
public:
    CTutorialTip14();
    void Update() override;
    void OnEvent(const gamemaster::GMEvent& event) override;
    void Refresh() override;

private:
    // The products of the level's processing buildings in stock.
    int32_t CountProducts() const;

    // The products in stock when the tip asked; -1 while it has not. Not in
    // the record.
    int32_t mProductsAsked = -1;
};
class CTutorialTip15 final : public COnceTip {
public:
    CTutorialTip15();
};
class CTutorialTip16 final : public COnceTip {
public:
    CTutorialTip16();
};
class CTutorialTip17 final : public COnceTip {
public:
    CTutorialTip17();
};
// The skunk's first arrival in the level: how to shoo it, until it has
// gone.
class CTutorialTip18 final : public CGameTip {
public:
    CTutorialTip18();
    void Update() override;
    void Refresh() override;

    bool mDone = false;

private:
    // The tip has asked and the skunk is still there. Not in the record.
    bool mAsked = false;
};
// Gardeners pick the fruit trees' fruit; the tip goes once they have.
class CTutorialTip19 final : public COnceTip {
public:
    CTutorialTip19();
    void OnEvent(const gamemaster::GMEvent& event) override;
};
// The fruit mini-game ended for the first time: the boost the catch
// started, or none.
class CTutorialTip20 final : public COnceTip {
public:
    CTutorialTip20();
    void OnEvent(const gamemaster::GMEvent& event) override;
};
class CTutorialTip21 final : public COnceTip {
public:
    CTutorialTip21();
};

} // namespace tutorials
