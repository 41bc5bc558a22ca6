// The one source of the targets that build the test programs' precompiled headers.
namespace kestrova_test_pch {
int anchor() { return 0; }
} // namespace kestrova_test_pch
