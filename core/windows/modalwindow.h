#pragma once
// One modal layer of the window tree. It owns the task list and the clock
// that drive the timers of every window inside it, keeps the children that
// cover it completely, remembers which child gets the focus, turns Enter
// and Escape into a default action and maps hot keys to buttons.
#include "core/platform/clock.h"
#include "core/platform/tasklist.h"
#include "core/windows/window.h"

#include <map>
#include <set>

class TModalWindow : public TWindow {
public:
    TModalWindow();
    // Posts a kModalClosed message carrying the id text.
    ~TModalWindow() override;
    static TWindow* TypeTag();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // Starts the layer's clock.
    bool OnActivate() override;
    void PostCreate(TWindowStyle& description) override;
    // A kCloseWindow message with a name pops the modal windows down to the
    // one of that name or id text.
    bool HandleMessage(TMessage* message) override;
    // Enter and Escape.
    bool OnChar(int character) override;
    // Hot keys.
    bool OnKeyDown(int key, int modifiers) override;
    void OnFocus(TWindow* previous) override;
    // An empty button name removes the key.
    virtual void RegisterHotKey(const TString& key, const TString& button);

    void AddTask(TTask* task) { mTasks.Add(task); }
    void RunTasks(int pass) { mTasks.RunTasks(pass); }
    unsigned GetIdleWait() const { return mTasks.GetIdleWait(); }
    void DeleteTasks() { mTasks.DeleteAll(); }
    TClock& GetClock() { return mClock; }

    void SetDefaultFocus(TWindow* window);
    TWindow* GetDefaultFocus() const { return mDefaultFocus; }
    // Records whether a window inside the layer covers it completely; the
    // layer is opaque while any does.
    void SetCovered(TWindow* window, bool covers);
    // True when the record already holds whether the window covers the
    // layer, and the layer's opacity follows the record.
    bool Records(TWindow* window, bool covers) const;
    // Clicks the named button anywhere below.
    void FireHotKey(const TString& name);

    // "shift-", "ctrl-" and "alt-" in that order, then the last character
    // in upper case; "@" and the last character for longer texts beginning
    // with "@".
    static TString NormalizeHotKey(const TString& text);

private:
    TTaskList mTasks;
    TWindow* mDefaultFocus = nullptr;
    std::set<TWindow*> mCoveringChildren;
    TClock mClock;
    std::map<TString, TString> mHotKeys;
};
