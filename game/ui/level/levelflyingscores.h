#pragma once
// When a won level closes, each finished building's points rise from it
// under the score label, wait, and glide on the map to the middle of the
// view where the result panel counts them. A building's points rise 50
// pixels unless that leaves them under the top strip, off the screen or on
// another building's points: then they wait at the nearest place clear of
// all of those. Skip freezes and hides the tokens until the next level.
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
    // Moves the rise point of a token that waits on the view to the nearest
    // place of the view's open part where its label and number lie whole,
    // below the top strip and clear of the tokens already there.
    void KeepApart(TToken& token);
    // Where the token's label and number lie on the screen while it waits
    // at the screen point.
    TRect WaitingBox(const TToken& token, TPoint at);

    bool mSkipped = false;
    // The score label, looked up once per draw and at each launch.
    TString mLabel;
};

} // namespace ui
