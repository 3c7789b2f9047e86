// A window presenting other games.
#include "core/windows/xsellwindow.h"

#include "core/platform/application.h"
#include "core/platform/xmlnode.h"
#include "core/script/lua.h"
#include "core/windows/scriptthunk.h"
#include "core/windows/text.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "core/windows/windowstyle.h"

#include <cctype>

namespace {

constexpr char kDefaultLinkColour[] = "003cff";

// Takes the place of a global when its window dies, so a late script call returns no values
// instead of reaching a deleted object or failing on nil.
int DoNothing(lua_State*)
{
    return 0;
}

// Defines the global and keeps the same function in the registry under the
// key, so that the window can later tell whether the global is still its own.
template <class Member>
void BindGlobal(lua_State* L, const char* name, const void* key, TXSellWindow* window, Member member)
{
    lua_pushstring(L, name);
    PushScriptFunction(L, window, member);
    // The key serves by its address alone. The first settable consumes the key and the copied
    // function, leaving the name and the original function for the second one.
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushvalue(L, -2);
    lua_settable(L, LUA_REGISTRYINDEX);
    lua_settable(L, LUA_GLOBALSINDEX);
}

// The colour goes into markup, so only six hexadecimal digits pass.
TString LinkColour(const TString& colour)
{
    // A missing colour or one with a leading hash sign, seven characters long, also ends up as the
    // default.
    if (colour.Length() != 6)
        return kDefaultLinkColour;
    for (int i = 0; i < 6; ++i) {
        // The cast matters because isxdigit is undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(colour.CharAt(i))))
            return kDefaultLinkColour;
    }
    return colour;
}

} // namespace

TXSellWindow::TXSellWindow()
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetWindowScript() : nullptr;
    if (!script)
        return;
    // Remembered so that the destructor can tell whether the current script still runs on the
    // state that holds these bindings.
    mBoundState = script->GetState();
    BindGlobal(mBoundState, "SetupXSell", &mSetupKey, this, &TXSellWindow::SetupXSell);
    BindGlobal(mBoundState, "LaunchGameLink", &mLaunchKey, this, &TXSellWindow::LaunchGameLink);
}

TXSellWindow::~TXSellWindow()
{
    // When the script is gone or uses another state, nothing is unbound, because the remembered
    // pointer may no longer be valid.
    if (lua_State* L = BoundState()) {
        Unbind(L, "SetupXSell", &mSetupKey);
        Unbind(L, "LaunchGameLink", &mLaunchKey);
    }
}

TWindow* TXSellWindow::Create()
{
    return new TXSellWindow;
}

TString TXSellWindow::GetClassName() const
{
    return "TXSellWindow";
}

bool TXSellWindow::IsKindOf(TWindowCreator id) const
{
    // The address of the static creator doubles as the type's identity, which is also how
    // SetupXSell recognises text windows.
    return id == &TXSellWindow::Create || TWindow::IsKindOf(id);
}

void TXSellWindow::InitFromTable(TWindowStyle& description)
{
    mConfigName = description.GetString("config", "xsell/xsell.xml");
    mAutoExpand = description.GetBool("autoexpand", false);
}

// Called from script through the global bound in the constructor. It looks children up by name and
// skips absent ones, so it has to run after they have been created.
void TXSellWindow::SetupXSell()
{
    TXmlNode document;
    document.LoadFile(mConfigName);
    // Stays 0 when the document has no xsell element, in which case every slot is hidden below but
    // gamesite is left as it was.
    int games = 0;
    if (TXmlNode* root = document.FindChild("xsell")) {
        bool siteLink = false;
        root->RewindChildren();
        TString name;
        TXmlNode* node = nullptr;
        while (root->NextChild(name, node)) {
            if (name == "gameinfo") {
                // Counted before the text window is looked up, so an entry whose window is missing
                // still uses up its number and later entries keep matching their slots.
                ++games;
                TWindow* text = FindChild(TString::Format("descrip%d", games), -1);
                // The kind check is what makes the static_cast valid, since a child of that name
                // could be of another type.
                if (text && text->IsKindOf(&TText::Create)) {
                    static_cast<TText*>(text)->SetLabel(
                        DescriptionLabel(node->GetAttribute("description"), node->GetAttribute("linktext"),
                                         node->GetAttribute("color"), games));
                }
                // Numbers start at 1 and the array at 0. Entries past kGameLinks still get their
                // description but no stored link.
                if (games <= kGameLinks)
                    mGameLinks[games - 1] = node->GetAttribute("link");
            } else if (name == "sitelink") {
                siteLink = true;
                mSiteLink = node->GetAttribute("link");
            } else if (name == "centertext") {
                const char* const keys[] = {"text1", "text2"};
                for (int i = 0; i < 2; ++i) {
                    TWindow* text = FindChild(TString::Format("centertext%d", i + 1), -1);
                    if (text && text->IsKindOf(&TText::Create))
                        static_cast<TText*>(text)->SetLabel(node->GetAttribute(keys[i]));
                }
            }
        }
        if (!siteLink)
            Hide("gamesite");
    }
    // Hides the slots without an entry: with two games, hiding starts at descrip3 and
    // xsellbutton3. Nothing here makes a hidden slot visible again.
    for (int n = games + 1; n <= kGameSlots; ++n) {
        Hide(TString::Format("descrip%d", n));
        Hide(TString::Format("xsellbutton%d", n));
    }
    for (int n = 1; n <= kGameLinks; ++n)
        Recentre(TString::Format("xsellbutton%d", n));
    for (const char* name : {"sitelogo", "moonquilllogo", "gamesite"})
        Recentre(name);
}

void TXSellWindow::LaunchGameLink(int number)
{
    // Number 0 means the site link and 1 to kGameLinks the games, so this check also keeps the
    // array index in range.
    if (number < 0 || number > kGameLinks)
        return;
    const TString& link = number == 0 ? mSiteLink : mGameLinks[number - 1];
    TApplication* application = TApplication::Instance();
    if (!link.IsEmpty() && application)
        application->OpenUrl(link);
}

TString TXSellWindow::DescriptionLabel(const TString& description, const TString& linkText, const TString& colour,
                                       int number)
{
    if (linkText.IsEmpty())
        return description;
    // Number 2 gives the anchor the id xsellbutton2, the same form of name that SetupXSell hides
    // and recentres. The temporary colour string lives until Format returns.
    return TString::Format("%s <u><font color=\"%s\"><a id='xsellbutton%d'>%s</a></font></u>", description.CStr(),
                           LinkColour(colour).CStr(), number, linkText.CStr());
}

void TXSellWindow::Hide(const TString& name)
{
    if (TWindow* window = FindChild(name, -1))
        window->SetFlags(window->GetFlags() & ~kWindowVisible);
}

// Moves the window up and left by half its size, so that its former top left corner becomes its
// centre. A 200 by 60 window at (100, 50) goes to (0, 20). The shift starts from the current
// position, so every further call moves the window again.
void TXSellWindow::Recentre(const TString& name)
{
    TWindow* window = FindChild(name, -1);
    if (!window)
        return;
    const TRect screen = window->GetScreenRect();
    TPoint topLeft{screen.mLeft, screen.mTop};
    TPoint bottomRight{screen.mRight, screen.mBottom};
    // Both corners are converted, so the size is measured in the parent's coordinates too. Without
    // mAutoExpand the screen coordinates are used directly.
    if (mAutoExpand && window->GetParent()) {
        window->GetParent()->ScreenToClient(topLeft);
        window->GetParent()->ScreenToClient(bottomRight);
    }
    const int width = bottomRight.x - topLeft.x;
    const int height = bottomRight.y - topLeft.y;
    window->MoveTo(topLeft.x - width / 2, topLeft.y - height / 2);
}

lua_State* TXSellWindow::BoundState() const
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetWindowScript() : nullptr;
    // The remembered pointer is only compared here, never dereferenced, so it may be stale.
    return script && script->GetState() == mBoundState ? mBoundState : nullptr;
}

void TXSellWindow::Unbind(lua_State* L, const char* name, const void* key)
{
    lua_getglobal(L, name);
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_gettable(L, LUA_REGISTRYINDEX);
    // The global is at -2 and the registered function at -1. They differ if something else, such
    // as a newer window of this type, has since redefined the name, and that definition must
    // survive.
    const bool own = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    if (own)
        lua_register(L, name, DoNothing);
    // The registry entry goes even when the global was not replaced; otherwise it would keep the
    // function bound to this window alive.
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_pushnil(L);
    lua_settable(L, LUA_REGISTRYINDEX);
}
