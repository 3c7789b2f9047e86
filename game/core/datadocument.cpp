// A game data file read into an XML tree.
#include "game/core/datadocument.h"

#include <cstring>
#include <memory>

namespace core {

// An element of the tree: it builds its children of its own kind and hands
// the closing tag it hears to its document.
class CDataDocument::CElement : public TXmlNode {
public:
    CElement(const TString& name, CDataDocument& document) : TXmlNode(name.CStr()), mDocument(document) {}

    TXmlNode* OnStartElement(const TString& name) override
    {
        return AddChild(std::make_unique<CElement>(name, mDocument));
    }
    void OnEndElement(const TString& token) override { mDocument.CheckClosing(GetName(), token); }

private:
    CDataDocument& mDocument;
};

void CDataDocument::Load(const char* fileName)
{
    Clear();
    mUnpaired = false;
    mUnpairedClosing = TString();
    mUnpairedElement = TString();
    LoadFile(fileName);
}

bool CDataDocument::FindUnpairedTag(TString& closing, TString& element) const
{
    closing = mUnpairedClosing;
    element = mUnpairedElement;
    return mUnpaired;
}

TXmlNode* CDataDocument::OnStartElement(const TString& name)
{
    return AddChild(std::make_unique<CElement>(name, *this));
}

void CDataDocument::OnEndElement(const TString& token)
{
    CheckClosing(TString(), token);
}

void CDataDocument::CheckClosing(const TString& element, const TString& token)
{
    // The reader also reports the ">" that ends an empty element or a
    // declaration; only a closing tag's token begins with "/".
    if (mUnpaired || token.CharAt(0) != '/')
        return;
    if (!element.IsEmpty() && std::strcmp(token.CStr() + 1, element.CStr()) == 0)
        return;
    mUnpaired = true;
    mUnpairedClosing = token;
    mUnpairedElement = element;
}

} // namespace core
