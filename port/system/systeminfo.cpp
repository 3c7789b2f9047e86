// Facts about the system and the program that the framework reports.
#include "port/system/systeminfo.h"

#include "version.h"

TOsVersion GetOsVersion()
{
    return TOsVersion{6, 1};
}

TProductVersion GetProductVersion()
{
    return TProductVersion{MQ_VERSION_MAJOR, MQ_VERSION_MINOR, MQ_VERSION_PATCH, MQ_VERSION_TWEAK, MQ_PRODUCT_NAME,
                           MQ_INTERNAL_NAME};
}
