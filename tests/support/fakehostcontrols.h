/*
 * Hands out browser and movie controls that write down what is asked of them and answer from
 * fields a test has set. Each control keeps a reference to the object that made it, so an answer
 * can be changed while the control is open. Creation is written down before it can be refused, and
 * a failing call before it fails, so the list shows attempts as well as successes. A button's
 * callback is held here until the test presses it.
 */
#pragma once
// Browser and movie controls for tests: every call the hosts make reaches
// one list, in order, which outlives the controls themselves.
#include "port/host/hostcontrols.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Must outlive the controls it makes, as their destructors still write to mCalls and mOpen.
class TFakeHostControls : public THostControls {
public:
    // What the hosts asked for, e.g. "browser https://x popup", "silent",
    // "button Cancel 10,20 72x28", "Movie=/a/b.swf", "Loop=0",
    // "GetVariable(textvarnames)", "SetVariable(a,Text)", "quit",
    // "destroyed".
    std::vector<std::string> mCalls;

    // Browser behaviour.
    bool mBrowserAvailable = true;
    // Makes SetSilent answer false; the call is listed all the same.
    bool mSilentRefused = false;
    int mCharWidth = 8;
    int mLineHeight = 16;
    std::string mLocation;
    // Room for one callback: a second AddButton replaces the first, and destroying a browser
    // clears it.
    std::function<void()> mButtonPressed;

    // Movie behaviour: the "FlashVersion" answer, the values "GetVariable"
    // answers, the members that fail, and "Playing".
    bool mMovieAvailable = true;
    // 10 above sixteen zero bits, which is 0xA0000.
    int mFlashVersion = 10 << 16;
    std::map<std::string, std::string> mVariables;
    // Holds property and method names alike, written as the caller passes them.
    std::set<std::string> mFailing;
    bool mPlaying = true;
    // Live controls.
    int mOpen = 0;

    // Plays the user's click on the button added last; with no button it does nothing.
    void PressButton()
    {
        if (mButtonPressed)
            mButtonPressed();
    }

    std::unique_ptr<TBrowserControl> CreateBrowser(const THostArea& area, const std::string& address,
                                                   std::string& why) override
    {
        // The entry ends with the size: an area of 640 by 480 that allows popups gives "browser",
        // the address, then "popup 640x480". A movie's entry has no size.
        mCalls.push_back("browser " + address + (area.popup ? " popup" : " blocked") + " " +
                         std::to_string(area.width) + "x" + std::to_string(area.height));
        if (!mBrowserAvailable) {
            why = "no browser here";
            return nullptr;
        }
        return std::make_unique<TBrowser>(*this);
    }

    std::unique_ptr<TMovieControl> CreateMovie(const THostArea& area, std::string& why) override
    {
        mCalls.push_back(std::string("movie") + (area.popup ? " popup" : " blocked"));
        if (!mMovieAvailable) {
            why = "no movie here";
            return nullptr;
        }
        return std::make_unique<TMovie>(*this);
    }

private:
    class TBrowser : public TBrowserControl {
    public:
        explicit TBrowser(TFakeHostControls& owner) : mOwner(owner) { ++mOwner.mOpen; }
        ~TBrowser() override
        {
            mOwner.mCalls.push_back("destroyed");
            // The callback may refer to what is going away with the browser, so a later
            // PressButton must not find it.
            mOwner.mButtonPressed = nullptr;
            --mOwner.mOpen;
        }
        // The two text sizes and the location are answered without an entry in mCalls.
        int GetCharWidth() override { return mOwner.mCharWidth; }
        int GetLineHeight() override { return mOwner.mLineHeight; }
        void AddButton(const std::string& text, int left, int top, int width, int height,
                       std::function<void()> pressed) override
        {
            mOwner.mCalls.push_back("button " + text + " " + std::to_string(left) + "," + std::to_string(top) +
                                    " " + std::to_string(width) + "x" + std::to_string(height));
            mOwner.mButtonPressed = std::move(pressed);
        }
        bool SetSilent(bool silent) override
        {
            mOwner.mCalls.push_back(silent ? "silent" : "not silent");
            return !mOwner.mSilentRefused;
        }
        std::string GetLocationURL() override { return mOwner.mLocation; }
        void Quit() override { mOwner.mCalls.push_back("quit"); }

    private:
        TFakeHostControls& mOwner;
    };

    class TMovie : public TMovieControl {
    public:
        explicit TMovie(TFakeHostControls& owner) : mOwner(owner) { ++mOwner.mOpen; }
        ~TMovie() override
        {
            mOwner.mCalls.push_back("destroyed");
            --mOwner.mOpen;
        }
        bool PutProperty(const std::string& name, const TControlValue& value) override
        {
            // A flag is written as 1 or 0 and a string as it is. Any other kind of value leaves
            // the text empty, so the entry ends at the equals sign.
            std::string text;
            if (const auto* flag = std::get_if<bool>(&value))
                text = *flag ? "1" : "0";
            else if (const auto* string = std::get_if<std::string>(&value))
                text = *string;
            mOwner.mCalls.push_back(name + "=" + text);
            return !mOwner.mFailing.count(name);
        }
        bool GetProperty(const std::string& name, TControlValue& value) override
        {
            mOwner.mCalls.push_back(name + "?");
            // Set before the name is looked at, so the caller's value changes even when the answer
            // is false. Only "Playing" can succeed.
            value = mOwner.mPlaying;
            return name == "Playing" && !mOwner.mFailing.count(name);
        }
        bool CallMethod(const std::string& name, const std::vector<std::string>& arguments,
                        TControlValue& result) override
        {
            std::string call = name;
            // The first argument opens the bracket and later ones follow a comma: a and Text give
            // "SetVariable(a,Text)". Without arguments the bare name is listed.
            for (size_t i = 0; i < arguments.size(); ++i)
                call += (i ? "," : "(") + arguments[i];
            mOwner.mCalls.push_back(arguments.empty() ? call : call + ")");
            if (mOwner.mFailing.count(name))
                return false;
            if (name == "FlashVersion")
                result = mOwner.mFlashVersion;
            if (name == "GetVariable") {
                // A variable missing from mVariables fails like a refused call. The at() throws if
                // "GetVariable" comes without an argument.
                const auto found = mOwner.mVariables.find(arguments.at(0));
                if (found == mOwner.mVariables.end())
                    return false;
                result = found->second;
            }
            // Other methods succeed and leave result as it came; "SetVariable" is listed but does
            // not change mVariables.
            return true;
        }

    private:
        TFakeHostControls& mOwner;
    };
};
