// Makes the game's placeholder sounds: reads the recipe table and writes one Ogg Vorbis file per line,
// "<folder>/<name>.ogg". Usage: tone_maker RECIPES FOLDER
#include "tools/tone_maker/ToneEncoder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// The whole table is parsed before the first sound is made, so a bad recipe stops the run with no
// output touched. Sounds are then written in table order, and the first failure ends the run,
// leaving earlier files in place. Exit status is 2 for wrong arguments, 1 for a failed read, parse
// or write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tone_maker RECIPES FOLDER\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tone_maker: cannot read %s\n", argv[1]);
        return 1;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<kmtone::ToneRecipe> recipes;
    std::string error;
    if (!kmtone::parseRecipes(text, &recipes, &error)) {
        std::fprintf(stderr, "tone_maker: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (const kmtone::ToneRecipe& recipe : recipes) {
        const std::vector<unsigned char> bytes =
            kmtone::encodeOggVorbis(kmtone::synthesize(recipe), recipe.channels, recipe.sampleRate,
                                    kmtone::serialForName(recipe.name));
        // FOLDER must already exist, since ofstream creates no directories.
        const std::string path = std::string(argv[2]) + "/" + recipe.name + ".ogg";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out write errors that the destructor would swallow; a failed open
        // is caught too, as the stream stays failed.
        if (bytes.empty() || !out.flush()) {
            std::fprintf(stderr, "tone_maker: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
