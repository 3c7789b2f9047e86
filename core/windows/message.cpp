#include "core/windows/message.h"

TMessage::TMessage(int type, const TString& name, TWindow* target)
    : mType(type), mName(name), mTarget(target)
{
}

TMessage::~TMessage() = default;

TString TMessage::GetClassName() const
{
    return "TMessage";
}

bool TMessage::IsKindOf(TTypeId id) const
{
    return id == TypeId();
}

TMessage::TTypeId TMessage::TypeId()
{
    return reinterpret_cast<TTypeId>(&TMessage::TypeId);
}
