#pragma once
// Facts about the system and the program that the framework reports.

struct TOsVersion {
    int mMajor;
    int mMinor;
};

// The version the framework is told it runs on. It is fixed, so behaviour
// that older systems needed (a thread drawing the mouse cursor) stays off.
TOsVersion GetOsVersion();

struct TProductVersion {
    int mMajor;
    int mMinor;
    int mPatch;
    int mTweak;
    const char* mProductName;
    const char* mInternalName;
};

// The program's version data, fixed at build time.
TProductVersion GetProductVersion();
