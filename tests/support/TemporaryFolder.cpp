/*
 * Claims a folder by creating it under a random name, and deletes the tree on destruction.
 * Creation itself is the test for a free name, so two processes cannot both claim the same folder.
 */
#include "TemporaryFolder.h"

#include <random>
#include <system_error>

// A random name that nobody else holds, made only by the user (as mkdtemp
// would, on every platform).
TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = base / (prefix + "-" + std::to_string(random() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            path_ = candidate;
            return;
        }
        // No error here means that a folder of that name already exists, so the next attempt draws
        // another.
        if (error)
            throw std::system_error(error, "create_directory " + candidate.string());
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists), "no free name under " + base.string());
}

TemporaryFolder::~TemporaryFolder()
{
    // Errors are swallowed because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
