#pragma once

#include <string>
#include <vector>

// Checks the data tables under dataDir (the folder holding maplist/, monster/, ...)
// against what the game reads from them. Each problem is "<file>: <what is wrong>",
// the file relative to dataDir; an empty list means the tables are fine.
std::vector<std::string> checkDataFolder(const std::string& dataDir);

// The "name" field of every record of one table, in file order; empty when the
// file cannot be read or parsed.
std::vector<std::string> readDataNames(const std::string& dataDir, const std::string& file);
