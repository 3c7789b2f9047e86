#pragma once
// What a player reads on the screen as it stands, checked from the window
// tree in the order the frame draws it: every text that shows (a label with
// some alpha), every button that shows (a picture with some alpha), and
// every text and picture a window draws itself (numbers, tokens, sprites,
// bars), as the last frame drawn while a recording lives put them. What a
// screen taking every click hides under its veil, cover or pictures is not
// read; what lies under such a screen still clear (fading in, or waiting
// to show) is read with it.
// A fault is
// - a text cut by its own window, by a window around it or by the screen,
//   or with more lines than its window has room for;
// - two texts or buttons on top of each other, neither inside the other;
// - a text under a picture drawn after it where the picture is opaque;
// - a text on a framed panel (the objectives) running into its frame;
// - an icon a window draws itself outside the level's view (a counter's
//   material) under an opaque picture of another window drawn after it;
// - a picture of a mini-game (the wood game, the fruit game) cut by the
//   game's window;
// - a picture off the level's map (a box, a letter, the seal) cut by the
//   screen, but for the win's fireworks, which burst past it;
// - a picture a screen is there to show (the reward's chateau) hidden
//   under other pictures;
// unless the table of allowed overlaps in layoutcheck.cpp names the pair;
// and, whatever the table says,
// - a tutorial step's panel on a window its words name, or its arrow on a
//   text of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

class TWindow;

class TLayoutCheck {
public:
    // What a row of the table allows.
    enum class TAllow {
        // The upper window's texts and buttons may lie on the lower one's.
        kOverlap,
        // The upper window's texts and pictures may be cut by the lower
        // window around them.
        kClip,
    };
    struct TAllowed {
        TAllow mAllow;
        // Names of a window or of one around it; "*" is any.
        const char* mUpper;
        const char* mLower;
        const char* mReason;
    };

    // Records what windows draw themselves while it lives; the screens
    // checked are drawn in its lifetime.
    class TRecording
    {
    public:
        TRecording();
        ~TRecording();
        TRecording(const TRecording&) = delete;
        TRecording& operator=(const TRecording&) = delete;
    };

    // The one table, with a reason each.
    static const std::vector<TAllowed>& AllowedOverlaps();

    // Every fault of the screen the window manager drew last, one line each
    // naming the windows and their places. `named` are the names of the
    // windows the running tutorial step's words name.
    static std::vector<std::string> FindFaults(const std::vector<std::string>& named = {});
    // The same for the windows below the root only.
    static std::vector<std::string> FindFaults(TWindow* root,
                                               const std::vector<std::string>& named);
};

// One failure for each fault of the screen as it stands, naming the state.
inline void ExpectReadable(const std::string& state, const std::vector<std::string>& named = {})
{
    for (const std::string& fault : TLayoutCheck::FindFaults(named))
        ADD_FAILURE() << state << ": " << fault;
}
