/*
 * Tests `loadLibrary`, which opens a shared library by name and fills each function pointer in a
 * table of symbol names. A full load must report Complete and set every pointer so it can be
 * called. A library that is absent must report Missing, and an absent symbol must report
 * Incomplete. In both failure cases the error text names what was missing and the unresolved
 * pointer stays null.
 */
#include "sharedlibrary/SharedLibrary.h"

#include <gtest/gtest.h>

using tolvane::sharedlibrary::LibraryLoad;
using tolvane::sharedlibrary::loadLibrary;

namespace {

using Function = double (*)(double);

// The C library's maths comes with every system as a library of its own.
constexpr char kMaths[] = "libm.so.6";

TEST(SharedLibraryTest, EveryEntryPointOfTheTableIsSet)
{
    Function cosine = nullptr;
    Function root = nullptr;
    // Each table entry binds a symbol name to a local pointer that `loadLibrary` fills in.
    const LibraryLoad loaded = loadLibrary(kMaths, {{"cos", cosine}, {"sqrt", root}});
    ASSERT_EQ(loaded.result, LibraryLoad::Result::Complete) << loaded.error;
    ASSERT_NE(cosine, nullptr);
    ASSERT_NE(root, nullptr);
    // cos(0) and sqrt(16) are exact in floating point, so exact equality is sound.
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(root(16.0), 4.0);
}

TEST(SharedLibraryTest, FailuresSayWhetherTheLibraryOrAnEntryPointIsMissing)
{
    Function function = nullptr;
    const LibraryLoad missing = loadLibrary("libtolvane-absent.so.0", {{"cos", function}});
    EXPECT_EQ(missing.result, LibraryLoad::Result::Missing);
    EXPECT_NE(missing.error.find("libtolvane-absent.so.0"), std::string::npos) << missing.error;
    EXPECT_EQ(function, nullptr);

    Function cosine = nullptr;
    // "cos" resolves but "tolvane_absent" does not, so the result is Incomplete rather than
    // Missing and the error names the absent symbol.
    const LibraryLoad incomplete = loadLibrary(kMaths, {{"cos", cosine}, {"tolvane_absent", function}});
    EXPECT_EQ(incomplete.result, LibraryLoad::Result::Incomplete);
    EXPECT_NE(incomplete.error.find("tolvane_absent"), std::string::npos) << incomplete.error;
    EXPECT_EQ(function, nullptr);
}

}  // namespace
