#pragma once
// Animated sprites: sprites that show an animated texture and play it under
// a script. Each sprite owns a script environment of its own, holding the
// built-in animation library ("ganimationscript"), eleven functions bound to
// the sprite and the animation's script. Playing starts a script thread
// that calls a named function (normally DoAnim); the function shows frames
// and waits between them, and the application's task list resumes the
// thread when each wait is over. Sprites sharing one animated texture each
// keep their own frame and set it on the texture just before it is drawn,
// measured or hit-tested.
#include "core/graphics/sprite.h"
#include "core/platform/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class TAnimatedTexture;
class TClock;
class TScript;
struct lua_State;

struct TAnimatedSpriteData {
    // The frame shown, from 0; -1 shows nothing.
    int mFrame = 0;
    std::shared_ptr<TAnimatedTexture> mAnimation;
    // Times the script tasks; null for engine time.
    TClock* mClock = nullptr;
    // The environment and the playing thread, tasks of the application's
    // task list while set.
    TScript* mScript = nullptr;
    TScript* mThread = nullptr;
    // Stopped by a stop or a new play, which the running script itself often
    // asks for; deleted by the next stop or by the destructor.
    std::unique_ptr<TScript> mRetiredScript;
    std::unique_ptr<TScript> mRetiredThread;
    // Retired scripts due for deletion while a script of this sprite still
    // runs; deleted, threads before their environment, when the run ends.
    std::vector<std::unique_ptr<TScript>> mDoomed;
    // Script runs of this sprite in progress (plays, set-ups, resumes).
    int mRunDepth = 0;
};

class TAnimatedSprite : public TSprite {
public:
    static const void* TypeTag();

    static std::shared_ptr<TAnimatedSprite> Create(int layer);
    // The sprite as an animated sprite; empty when it is null or another kind.
    static std::shared_ptr<TAnimatedSprite> CastFromSprite(const std::shared_ptr<TSprite>& sprite);

    explicit TAnimatedSprite(int layer);
    ~TAnimatedSprite() override;

    const char* GetClassName() const override { return "TAnimatedSprite"; }
    bool IsKindOf(const void* typeTag) const override;
    void Draw(const TDrawParams& parent, int depth) override;
    // The frame's registration point is the pivot unless the sprite has one
    // of its own, and the frame's transform applies before the parent's.
    TRect GetBounds(const TDrawParams& parent, int depth) override;
    bool HitTest(int x, int y, const TDrawParams& parent, int threshold, int depth) override;
    // Also takes the texture as the animation when it is an animated one.
    void SetTexture(const std::shared_ptr<TTexture>& texture) override;

    // Moves the script tasks, a playing thread included, to the clock.
    void SetClock(TClock* clock);
    int GetCurrentFrame() const { return mData->mFrame; }
    // Values below -1 are ignored; a frame past the animation's end is kept
    // but leaves the texture on its previous frame.
    void SetCurrentFrame(int frame);
    const std::shared_ptr<TAnimatedTexture>& GetAnimation() const { return mData->mAnimation; }

    // Starts a new thread that calls the global function of the name (none
    // for an empty name), building the environment first when there is none.
    // Nothing happens without an environment and without an animation.
    void Play(const TString& function);
    // A fresh environment: the animation library, the bound functions and
    // the animation's script.
    void SetupScript();
    // Retires the thread and the environment; the next play builds a new one.
    void StopScript();
    // Stops (pause) or resumes 1 ms from now the playing thread, and the
    // animated children's down to the depth (negative: the whole subtree).
    void Pause(bool pause, int depth);
    // Whether this sprite's thread, or one of the animated children's down to
    // the depth, waits to go on.
    bool IsPlaying(int depth) const;
    // The script binding of the same name: schedules the playing thread
    // after the single argument's milliseconds (or stops it without one)
    // and yields the calling state unless it is inside a C call. Returns the
    // number of results.
    int WaitLuaNextFrame(lua_State* L);
    // Takes the named animation (image and mask replacing the file's when
    // not empty) for frames and script; the image drawn stays as it is.
    bool Load(const TString& name, const TString& image, const TString& mask);
    // The animation's script; empty without an animation.
    TString GetScript() const;
    // Leaves the parent.
    void RemoveSprite();
    // a + (draw modulo (b - a)) in unsigned 32-bit arithmetic; a when the
    // range is empty (b equal to a).
    static uint32_t Random(int a, int b);

private:
    class TScriptRun;
    class TThread;

    void BindScriptFunctions();
    // Takes a live task out of the task list into retirement, deleting (or
    // dooming) what was retired before.
    void Retire(TScript*& live, std::unique_ptr<TScript>& retired);
    // Deletes a retired script now, or dooms it while a script run is in
    // progress.
    void Discard(std::unique_ptr<TScript>& retired);
    void DeleteDoomed();

    std::unique_ptr<TAnimatedSpriteData> mData;
};
