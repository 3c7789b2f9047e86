/* A collation plug-in for the tests: byte order, answered in multiples of
   256 so that only the sign of the answer is meaningful. */
int mqCollate(const char* a, const char* b)
{
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return ((int)*x - (int)*y) * 256;
}
