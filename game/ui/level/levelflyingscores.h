#pragma once
// When a won level closes, each finished building's points rise from it
// under the score label, wait, and glide on the map to the middle of the
// view where the result panel counts them. Skip freezes and hides the
// tokens until the next level.
#include "game/ui/level/levelflyingtokens.h"

namespace ui {

class CLevelFlyingScores : public CWindowClass<CLevelFlyingScores, CLevelFlyingTokens> {
public:
    static constexpr char kClassName[] = "CLevelFlyingScores";
    static constexpr int kCapacity = 500;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;

    // A token with the structure's points; dropped when the pool is full.
    virtual void LaunchScore(CLevelStructure* structure);
    virtual void Skip();

    bool IsSkipped() const { return mSkipped; }

protected:
    uint32_t GetFontId() const override;
    int GetCapacity() const override { return kCapacity; }
    bool IsHeld() const override { return mSkipped; }
    void Aim(TToken& token) override;
    void OnRisen(TToken& token) override;
    void BeginFlight(TToken&) override { }
    bool Fly(TToken& token) override;
    void DrawToken(const TToken& token, TPoint own, TVec2 view) override;

private:
    bool mSkipped = false;
    // The score label, looked up once per draw.
    TString mLabel;
};

} // namespace ui
