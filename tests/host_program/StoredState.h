// What every request must leave true of the stored state, whatever it was asked: every policy keeps its
// default copy, a backup copy, and a default snapshot copy that is a snapshot copy; every copy reaches its
// media by data paths whose parts belong together (as the library's own data path rule has them); a copy's
// values lie in what its updates accept and a copy linked to a global policy carries the link's mark; and
// nothing names a policy, copy, data path, key provider, cloud, calendar or subclient that is gone.
#pragma once

#include <filesystem>
#include <string>

// One line for each row of the database at `db` that breaks the rule, "" when it holds. Policy 1, which
// holds the subclients of no policy and has no copy, is no policy that needs a default copy.
std::string storedStateBreaks(const std::filesystem::path& db);

// The lines of `after` that are not among those of `before`: what a request broke, beside what its world
// already held broken.
std::string newBreaks(const std::string& before, const std::string& after);
