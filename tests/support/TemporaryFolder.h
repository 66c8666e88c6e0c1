/*
 * Gives a test a real directory on disk: the constructor makes it, write and read move whole files
 * of raw bytes through it by relative name, and the destructor deletes the tree.
 */
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kmtest {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "km-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, hence the writable string; on failure
        // mPath stays empty.
        if (mkdtemp(&pattern[0])) {
            mPath = pattern;
        }
        EXPECT_FALSE(mPath.empty()) << "could not make a temporary folder";
    }
    ~TemporaryFolder() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        if (!mPath.empty()) {
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    // A copy would delete the same directory when it went, while the other still used it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return mPath; }
    std::string path(const std::string& name) const { return mPath + "/" + name; }

    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const std::string file = path(name);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    std::string write(const std::string& name, const std::string& text) const {
        return write(name, std::vector<unsigned char>(text.begin(), text.end()));
    }

    // A file that cannot be opened gives an empty vector, just as an empty file does.
    std::vector<unsigned char> read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>());
    }

private:
    std::string mPath;
};

} // namespace kmtest
