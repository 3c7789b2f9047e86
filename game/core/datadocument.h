#pragma once
// A game data file read into an XML tree. The XML reader lets any closing
// tag close whatever element is open; this tree also hears the name each
// closing tag gives and keeps the first that is not the name of the element
// it closes ("<root>...</rooot>"), for a file whose tags do not pair is not
// well-formed.
#include "core/platform/xmlnode.h"

namespace core {

class CDataDocument : public TXmlNode {
public:
    // Empties the tree and reads the file into it as LoadFile does.
    void Load(const char* fileName);
    // The first closing tag that did not pair, as written ("/rooot"), and
    // the element it closed, empty at the file's top level where none is
    // open; false when every closing tag named its element.
    bool FindUnpairedTag(TString& closing, TString& element) const;

    TXmlNode* OnStartElement(const TString& name) override;
    void OnEndElement(const TString& token) override;

private:
    class CElement;

    // The element (empty for the top level) heard the closing token.
    void CheckClosing(const TString& element, const TString& token);

    bool mUnpaired = false;
    TString mUnpairedClosing;
    TString mUnpairedElement;
};

} // namespace core
