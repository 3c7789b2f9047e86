#pragma once
// A window presenting other games. The screen script builds its children
// like any others; the window fills them from an XML file when the script
// calls "SetupXSell" and opens the games' addresses for "LaunchGameLink".
#include "core/windows/window.h"

struct lua_State;

class TXSellWindow : public TWindow {
public:
    // The links of this many games are kept; later games get their text only.
    static constexpr int kGameLinks = 7;
    // The description and button windows the file can fill.
    static constexpr int kGameSlots = 8;

    // Binds the script functions "SetupXSell" and "LaunchGameLink" to this
    // window, in place of any earlier cross-sell window.
    TXSellWindow();
    // Unbinds the script functions while they still lead here.
    ~TXSellWindow() override;
    static TWindow* Create();

    TString GetClassName() const override;
    bool IsKindOf(TWindowCreator id) const override;
    // Reads "config" and "autoexpand" only.
    void InitFromTable(TWindowStyle& description) override;

    // Fills the descriptions, the site link and the centred texts from the
    // file, hides the unused slots and re-centres the buttons and logos on
    // the positions their descriptions give.
    void SetupXSell();
    // Opens game n's link (1 to 7), or the site's for 0.
    void LaunchGameLink(int number);

private:
    // The game's description followed by its link in markup.
    static TString DescriptionLabel(const TString& description, const TString& linkText, const TString& colour,
                                    int number);
    void Hide(const TString& name);
    void Recentre(const TString& name);
    // The script state of the bindings, while it still stands.
    lua_State* BoundState() const;
    // Points the script function of the name at nothing when it still is
    // the binding this window made under the key.
    void Unbind(lua_State* L, const char* name, const void* key);

    TString mGameLinks[kGameLinks];
    TString mSiteLink;
    TString mConfigName = "xsell/xsell.xml";
    bool mAutoExpand = false;
    // The window script's state the two functions were bound in; the
    // registry keeps them under the addresses of the two key members.
    lua_State* mBoundState = nullptr;
    char mSetupKey = 0;
    char mLaunchKey = 0;
};
