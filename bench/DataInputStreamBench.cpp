// 100,000 mixed fields (bytes, shorts, ints, longs, floats, short strings) read with DataInputStream, side
// by side with one read of the whole file plus the byte swaps of the same fields (the floor).
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

#include "gannet/base/GNPoolManager.h"
#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using kestrelmoor::DataInputStream;
using kestrelmoor::DataOutputStream;

namespace {

// With six kinds taken in turn, 100,000 fields make 16,666 full rounds and four fields more, so
// bytes, shorts, ints and longs occur 16,667 times each and floats and strings 16,666 times.
const int kFieldCount = 100000;
// The file carries no type tags: field i is of kind i % 6. The switches in the writer, floorSum
// and engineSum must therefore keep the same cases in the same order, and a new kind has to be
// added to all three.
const int kKinds = 6;

// Written once per run, removed at exit.
class FieldFile {
public:
    FieldFile() {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal. If it fails, both members stay empty, and the benchmark takes the
        // empty path as its sign to skip.
        char folder[] = "/tmp/km-bench-XXXXXX";
        if (!mkdtemp(folder)) {
            return;
        }
        mFolder = folder;
        mPath = mFolder + "/fields.sav";
        // The stream is made and used inside a pool of its own, so hasFailed must be asked before
        // the pop.
        gannet::GNPoolManager::sharedPoolManager()->push();
        DataOutputStream* out = DataOutputStream::create(mPath);
        for (int i = 0; i < kFieldCount; ++i) {
            switch (i % kKinds) {
            case 0:
                out->writeByte(i);
                break;
            case 1:
                out->writeShort(i);
                break;
            case 2:
                out->writeInt(i);
                break;
            case 3:
                out->writeLong(i);
                break;
            case 4:
                out->writeFloat(static_cast<float>(i));
                break;
            default:
                out->writeString("unit");
                break;
            }
        }
        out->close();
        if (out->hasFailed()) {
            // Only the path is cleared. The folder's name stays, so that the destructor can still
            // remove a partly written file.
            mPath.clear();
        }
        gannet::GNPoolManager::sharedPoolManager()->pop();
    }
    ~FieldFile() {
        if (!mFolder.empty()) {
            // The name is built from mFolder because mPath is empty after a failed write. The file
            // goes first, since rmdir removes only an empty folder.
            unlink((mFolder + "/fields.sav").c_str());
            rmdir(mFolder.c_str());
        }
    }
    const std::string& path() const { return mPath; }

private:
    std::string mFolder;
    std::string mPath;
};

const FieldFile& fieldFile() {
    // Built on the first call and destroyed at exit, so all repetitions read the same file.
    static const FieldFile file;
    return file;
}

// Meant for integers of 2, 4 or 8 bytes on a little-endian host; any other size would fall into
// the 8-byte branch. The bytes 00 00 00 02 load as 0x02000000 and swap to 2. memcpy is needed
// because fields follow one another unpadded, so most start at unaligned addresses.
template <typename T> T bigEndianAt(const unsigned char* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (sizeof(T) == 2) {
        return static_cast<T>(__builtin_bswap16(static_cast<uint16_t>(value)));
    } else if constexpr (sizeof(T) == 4) {
        return static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(value)));
    } else {
        return static_cast<T>(__builtin_bswap64(static_cast<uint64_t>(value)));
    }
}

} // namespace

namespace {

// The floor: one read of the whole file, then the byte swaps of the same fields; -1 when the file cannot be
// read whole.
int64_t floorSum(const std::string& path, std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return -1;
    }
    std::fseek(file, 0, SEEK_END);
    // The caller owns the buffer and passes it in again for each run, so after the first run this
    // resize finds the room already there.
    bytes.resize(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (read != bytes.size()) {
        return -1;
    }
    // Nothing checks the bounds from here on: the walk relies on the writer's layout. A round
    // takes 1 + 2 + 4 + 8 + 4 + 8 = 27 bytes, the last 8 being a length and "unit", so the whole
    // walk covers 449,997 bytes.
    const unsigned char* at = bytes.data();
    int64_t sum = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        switch (i % kKinds) {
        case 0:
            // Signed, as a byte of 0xC6 must add -58 and not 198.
            sum += static_cast<int8_t>(*at);
            at += 1;
            break;
        case 1:
            sum += bigEndianAt<int16_t>(at);
            at += 2;
            break;
        case 2:
            sum += bigEndianAt<int32_t>(at);
            at += 4;
            break;
        case 3:
            sum += bigEndianAt<int64_t>(at);
            at += 8;
            break;
        case 4: {
            // Swapped as an integer first and only then copied into a float; bigEndianAt<float>
            // would convert the number instead of reordering its bytes.
            const uint32_t bits = bigEndianAt<uint32_t>(at);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            sum += static_cast<int64_t>(value);
            at += 4;
            break;
        }
        default: {
            const int32_t length = bigEndianAt<int32_t>(at);
            // The text is really copied out, so the floor also pays for making a string, though
            // only its length enters the sum.
            const std::string text(reinterpret_cast<const char*>(at + 4), static_cast<size_t>(length));
            sum += static_cast<int64_t>(text.size());
            at += 4 + length;
            break;
        }
        }
    }
    return sum;
}

// The engine: the same fields through DataInputStream; -1 when the stream failed.
int64_t engineSum(const std::string& path) {
    DataInputStream* in = DataInputStream::create(path);
    int64_t sum = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        switch (i % kKinds) {
        case 0:
            sum += in->readByte();
            break;
        case 1:
            sum += in->readShort();
            break;
        case 2:
            sum += in->readInt();
            break;
        case 3:
            sum += in->readLong();
            break;
        case 4:
            sum += static_cast<int64_t>(in->readFloat());
            break;
        default:
            sum += static_cast<int64_t>(in->readString().size());
            break;
        }
    }
    in->close();
    // Failure is asked once, after the last field; whatever a failed read added is dropped with
    // the sum.
    return in->hasFailed() ? -1 : sum;
}

} // namespace

// Side by side; both must read every field and come to the same sum.
static void BM_DataInputStreamFields(benchmark::State& state) {
    const std::string& path = fieldFile().path();
    if (path.empty()) {
        state.SkipWithError("no field file");
        return;
    }
    std::vector<unsigned char> bytes;
    int64_t engine = 0;
    int64_t floor = 0;
    gannet::GNPoolManager::sharedPoolManager()->push();
    kmbench::runSideBySide(
        state, kFieldCount,
        [&] {
            engine = engineSum(path);
            benchmark::DoNotOptimize(engine);
            // Each engine run drains what it left in the pool and opens a new one, which keeps
            // pushes and pops paired with the push before and the pop after the runs.
            gannet::GNPoolManager::sharedPoolManager()->pop();
            gannet::GNPoolManager::sharedPoolManager()->push();
        },
        [&] {
            floor = floorSum(path, bytes);
            benchmark::DoNotOptimize(floor);
        });
    gannet::GNPoolManager::sharedPoolManager()->pop();
    // A true sum is well above zero, as the ints, longs and floats outweigh any wrapped shorts, so
    // a negative one means failure. Both sides are tested for it because two failures would
    // compare equal.
    if (engine < 0 || floor < 0 || engine != floor) {
        state.SkipWithError("the stream's fields differ from the floor's");
    }
}
BENCHMARK(BM_DataInputStreamFields)->Repetitions(5)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
