/*
 * Prints browserPath() to standard output so a test can run it under another environment.
 */
#include "shell/icons/Icons.h"

#include <cstdio>

int main()
{
    std::fputs(tolvane::shell::browserPath().toUtf8().constData(), stdout);
    return 0;
}
