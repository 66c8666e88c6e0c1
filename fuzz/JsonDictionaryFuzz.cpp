// JSON from the network becomes engine containers: any bytes must give a value or a plain object, and the
// dump and the array search must walk whatever came out.
#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNPoolManager.h"
#include "service/data/GNDictionaryExtensions.h"

#include <cstddef>
#include <cstdint>

using mvutil::GNDictionaryExtensions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gannet::GNPoolManager::sharedPoolManager()->push();
    gannet::GNObject* value = GNDictionaryExtensions::parseJSONData(data, size);
    if (auto* dictionary = dynamic_cast<gannet::GNDictionary*>(value)) {
        GNDictionaryExtensions::toString(dictionary);
        GNDictionaryExtensions::findArray(dictionary, "a");
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    return 0;
}
