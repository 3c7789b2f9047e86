#include "core/windows/windowscript.h"

TWindowScript::TWindowScript() = default;

TWindowScript::~TWindowScript() = default;

void TWindowScript::ReleaseState() {}
