// The small policy world of the policies tests, built into this program as well.
#include "../policies/PolicyWorld.cpp"  // NOLINT(bugprone-suspicious-include)
