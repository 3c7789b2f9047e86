#include "core/platform/flatfilemap.h"

void MountArchives(const TString&) {}
