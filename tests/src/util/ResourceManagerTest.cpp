/*
 * Drives the shared resource manager through its two loaders, shader programs and skeleton data,
 * with small files written for each test. A shader request holds a file name and, after a hash,
 * definitions; it is split, its shaders get a test compile, and the engine then builds the
 * program, which is cached under the whole request. A skeleton is read together with an atlas that
 * is given or found by name. Failures give null, are checked through the captured log, and are not
 * cached, so a later request tries again.
 */
#include "src/util/ResourceManager.h"

#include "gannet/shaders/GNGLProgram.h"
#include "gannet/textures/TextureCacheFixture.h"
#include "service/graphics/GNSpineAtlas.h"
#include "service/graphics/GNSpineSkeletonData.h"
#include "service/skeleton/Atlas.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using kestrelmoor::ResourceManager;
using testing::HasSubstr;
using testing::Not;

namespace {

// Reads u_a only when A is defined and u_b only when B is 2, so the uniforms show which definitions the
// program was built with.
constexpr const char* kVertex = "attribute vec4 a_position;\n"
                                "void main() { gl_Position = GN_MVPMatrix * a_position; }\n";
constexpr const char* kFragment = "uniform float u_a;\n"
                                  "uniform float u_b;\n"
                                  "void main() {\n"
                                  "    vec4 colour = vec4(0.0);\n"
                                  "#ifdef A\n"
                                  "    colour.r = u_a;\n"
                                  "#endif\n"
                                  "#ifdef B\n"
                                  "#if B == 2\n"
                                  "    colour.g = u_b;\n"
                                  "#endif\n"
                                  "#endif\n"
                                  "    gl_FragColor = colour;\n"
                                  "}\n";

// The manager is a singleton, so it is purged at both ends of a test; otherwise a program or
// skeleton cached by one test could answer a request in the next. On the way out it goes first,
// while what the base fixture set up still stands.
class ResourceManagerTest : public kmtest::TextureCacheFixture {
protected:
    void SetUp() override {
        TextureCacheFixture::SetUp();
        ResourceManager::purgeSharedInstance();
        writeText("shaders/tint.vert", kVertex);
        writeText("shaders/tint.frag", kFragment);
    }

    void TearDown() override {
        ResourceManager::purgeSharedInstance();
        TextureCacheFixture::TearDown();
    }

    static ResourceManager* manager() { return ResourceManager::sharedInstance(); }

    // An atlas whose one page is named after the file, so a loaded skeleton tells which atlas it got.
    void writeAtlas(const std::string& name) {
        // In the atlas text an empty line comes before each page, whose first line is its image
        // name. The image is written too, in the 8 by 8 size that the one region covers.
        writeText("gfx/" + name + ".txt",
                  "\n" + name +
                      ".png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                      "body\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n"
                      "  offset: 0, 0\n  index: -1\n");
        writePng("gfx/" + name + ".png", 8, 8);
    }

    // Gives "(none)" for null, so a skeleton that failed to load shows up as a failed comparison
    // instead of a crash.
    static std::string pageOf(spine::GNSpineSkeletonData* data) {
        return data ? data->getAtlas()->getAtlas()->getPages().front()->name : "(none)";
    }
};

TEST_F(ResourceManagerTest, RequestNamesSplitAtTheFirstHashAndDefinitionsBecomeHeaderLines) {
    struct Case {
        const char* request;
        const char* base;
        const char* header;
    };
    // Only the first hash separates, so a second one stays in the definition, and only the first
    // equals sign separates a name from its value. A name without a value becomes 1. The closing
    // #line restarts the line count, so that lines in compiler messages are not shifted by the
    // definitions above them.
    const Case cases[] = {
        {"fog_of_war", "fog_of_war", "#line 1\n"},
        {"x#A;B=2", "x", "#define A 1\n#define B\t2\n#line 1\n"},
        {"x#", "x", "#line 1\n"},
        {"x#A=1=2", "x", "#define A\t1=2\n#line 1\n"},
        {"x#A#B", "x", "#define A#B 1\n#line 1\n"},
        {"#A", "", "#define A 1\n#line 1\n"},
    };
    for (const Case& c : cases) {
        std::string base;
        std::string definitions;
        ResourceManager::splitShaderRequest(c.request, &base, &definitions);
        EXPECT_EQ(base, c.base) << c.request;
        EXPECT_EQ(ResourceManager::buildDefinitionHeader(definitions), c.header) << c.request;
    }
}

TEST_F(ResourceManagerTest, ProgramsAreBuiltWithTheirDefinitionsAndCachedUnderTheWholeRequest) {
    // The two requests share their files and differ only in definitions, so a cache keyed by the
    // file name alone would give the same program twice.
    gannet::GNGLProgram* plain = manager()->getShaderProgram("tint");
    gannet::GNGLProgram* defined = manager()->getShaderProgram("tint#A;B=2");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(defined, nullptr);
    EXPECT_NE(plain, defined);
    EXPECT_EQ(manager()->getShaderProgram("tint"), plain);
    EXPECT_EQ(manager()->getShaderProgram("tint#A;B=2"), defined);
    // GL gives -1 for a uniform that is declared but not used. Both are declared in either
    // program, so the location tells whether the code inside the #ifdef was compiled.
    EXPECT_EQ(plain->getUniformLocationForName("u_a"), -1);
    EXPECT_EQ(plain->getUniformLocationForName("u_b"), -1);
    EXPECT_NE(defined->getUniformLocationForName("u_a"), -1);
    EXPECT_NE(defined->getUniformLocationForName("u_b"), -1);
    // The attributes sit where every engine node puts them.
    EXPECT_EQ(glGetAttribLocation(plain->getProgram(), "a_position"), 0);

    // After releaseAll the cache lets go, and the same request builds a new program.
    gannet::GNRetained<gannet::GNGLProgram> kept = plain;
    // The count is taken while the test and the cache both hold the program; releaseAll must take
    // away exactly the one reference of the cache.
    const uint32_t references = kept->retainCount();
    manager()->releaseAll();
    EXPECT_EQ(kept->retainCount(), references - 1);
    gannet::GNGLProgram* rebuilt = manager()->getShaderProgram("tint");
    ASSERT_NE(rebuilt, nullptr);
    // The old program is still held by kept, so its address cannot be used again and a different
    // pointer proves a new program.
    EXPECT_NE(rebuilt, kept.get());
}

TEST_F(ResourceManagerTest, AShaderThatFailsTheTestCompileNeverReachesTheEngineAndIsAskedForAgain) {
    writeText("shaders/broken.vert", kVertex);
    writeText("shaders/broken.frag", "void main() { gl_FragColor = vec4(1.0) +* oops; }\n");
    // The second round shows that the failure was not remembered as an answer, and that it does
    // not reach the engine on a repeat either.
    for (int attempt = 0; attempt < 2; ++attempt) {
        kmtest::LogCapture log;
        EXPECT_EQ(manager()->getShaderProgram("broken"), nullptr);
        EXPECT_THAT(log.take(), Not(HasSubstr("Failed to compile"))) << "the engine built nothing";
    }
    // Mended in place, the next request builds it.
    writeText("shaders/broken.frag", kFragment);
    EXPECT_NE(manager()->getShaderProgram("broken"), nullptr);
}

TEST_F(ResourceManagerTest, AShaderThatCannotBeBuiltIsNamedWithGLsReason) {
    writeText("shaders/broken.vert", kVertex);
    writeText("shaders/broken.frag", "void main() { gl_FragColor = vec4(1.0) +* oops; }\n");
    // Each of these two shaders compiles by itself. They disagree on the type of v_only, vec3
    // against vec4, which only shows when they are linked.
    writeText("shaders/unlinked.vert", "varying vec3 v_only;\nvoid main() { gl_Position = vec4(0.0); }\n");
    writeText("shaders/unlinked.frag", "varying vec4 v_only;\nvoid main() { gl_FragColor = v_only; }\n");
    struct Case {
        const char* request;
        std::vector<std::string> lines;
    };
    // The texts stop where the wording of the GL driver begins, as that differs between machines.
    // With both files missing, it is the vertex shader that is named.
    const Case cases[] = {
        {"broken", {"Error: ResourceManager: the shader shaders/broken.frag does not compile: 0:"}},
        {"missing", {"Error: ResourceManager: the shader shaders/missing.vert is missing or empty"}},
        {"unlinked",
         {"Failed to link program: ", "Error: ResourceManager: the shaders shaders/unlinked.vert and "
                                      "shaders/unlinked.frag do not make a program"}},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the messages of one request from satisfying the
        // check of the next.
        kmtest::LogCapture log;
        EXPECT_EQ(manager()->getShaderProgram(c.request), nullptr) << c.request;
        const std::string logged = log.take();
        for (const std::string& line : c.lines) {
            EXPECT_THAT(logged, HasSubstr(line)) << c.request;
        }
    }
}

TEST_F(ResourceManagerTest, MissingFilesAndDefinitionsTheEngineRejectsGiveNullEveryTime) {
    struct Case {
        const char* request;
        const char* log;
    };
    // "#define 1 1" passes the test compile (which has no definitions) and fails in the engine, which
    // logs why; its shaders must be let go without a report.
    for (const Case& c : {Case{"missing", ""}, Case{"tint#1", "Failed to compile vertex shader"}}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            kmtest::LogCapture log;
            EXPECT_EQ(manager()->getShaderProgram(c.request), nullptr) << c.request;
            const std::string logged = log.take();
            // An empty text is found in any log, so for the missing shader this line checks
            // nothing and the null result is what counts.
            EXPECT_THAT(logged, HasSubstr(c.log)) << c.request;
            EXPECT_THAT(logged, Not(HasSubstr("Assert failed"))) << c.request;
        }
    }
    // The plain request uses the same files as the rejected one, so this shows that the failure
    // left nothing behind that spoils them.
    EXPECT_NE(manager()->getShaderProgram("tint"), nullptr);
}

TEST_F(ResourceManagerTest, SkeletonsFindTheirAtlasByNameThenByTheNumberedFallback) {
    struct Case {
        const char* name;
        // Atlases beside the skeleton: its base name followed by these.
        std::vector<std::string> atlases;
        // The given atlas, also after the base name; "-" for none.
        const char* atlas;
        // The page of the atlas it gets, after the base name.
        const char* page;
    };
    // For the first case the files are unit1_.json, unit1_.txt and unit1_1.txt, and the skeleton
    // must get the page unit1_.png. In the last case the given atlas does not exist, and the
    // numbered one is taken even though the skeleton's own atlas is there.
    const Case cases[] = {
        {"the skeleton's own atlas", {"", "1"}, "-", ".png"},
        {"the numbered atlas when the own one is missing", {"1"}, "-", "1.png"},
        {"the given atlas", {"other", "", "1"}, "other", "other.png"},
        {"a given atlas that fails falls back to the numbered one", {"", "1"}, "missing", "1.png"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own base name, so neither files nor cached skeletons of an earlier
        // case can take part.
        const std::string base = "unit" + std::to_string(++number) + "_";
        writeText("gfx/" + base + ".json", R"({"bones": [{"name": "root"}]})");
        for (const std::string& atlas : c.atlases) {
            writeAtlas(base + atlas);
        }
        // An empty atlas name asks the manager to find the atlas itself.
        const std::string atlas = std::string(c.atlas) == "-" ? "" : base + c.atlas + ".txt";
        spine::GNSpineSkeletonData* data = manager()->getSkeletonData(base + ".json", atlas);
        EXPECT_EQ(pageOf(data), base + c.page);
        // The same pointer for the same pair of names shows that the data was not read again.
        EXPECT_EQ(manager()->getSkeletonData(base + ".json", atlas), data) << "cached";
    }
    writeText("gfx/lonely.json", R"({"bones": [{"name": "root"}]})");
    EXPECT_EQ(manager()->getSkeletonData("lonely.json", ""), nullptr) << "no atlas at all";
}

TEST_F(ResourceManagerTest, SkeletonNamesThatLeaveTheResourceFoldersOrCannotBeReadGiveNull) {
    writeAtlas("unit");
    struct Case {
        const char* skeleton;
        const char* atlas;
        const char* log;
    };
    // The first two names climb out of gfx and are refused for their path; one step up is already
    // too far. The third pair is well formed and its atlas exists, but the skeleton file has not
    // been written yet, so the error comes from reading.
    const Case cases[] = {
        {"../unit.json", "unit.txt", "gfx/../unit.json leaves the resource folders"},
        {"unit.json", "../../unit.txt", "gfx/../../unit.txt leaves the resource folders"},
        {"unit.json", "unit.txt", "Error reading skeleton '"},
    };
    for (const Case& c : cases) {
        kmtest::LogCapture log;
        EXPECT_EQ(manager()->getSkeletonData(c.skeleton, c.atlas), nullptr) << c.skeleton;
        EXPECT_THAT(log.take(), HasSubstr(c.log));
    }
    // Nothing was cached: once the file is there, it is read.
    writeText("gfx/unit.json", R"({"bones": [{"name": "root"}]})");
    EXPECT_NE(manager()->getSkeletonData("unit.json", "unit.txt"), nullptr);
}

} // namespace
