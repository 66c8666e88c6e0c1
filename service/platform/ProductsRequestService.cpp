/*
 * Holds the process's one pointer to the store service, null until one is set; nothing here owns
 * or deletes it.
 */
#include "service/platform/ProductsRequestService.h"

namespace mvinternal {

namespace {
ProductsRequestService* installedService = nullptr;
} // namespace

ProductsRequestService* ProductsRequestService::defaultService() {
    return installedService;
}

void ProductsRequestService::setDefaultService(ProductsRequestService* service) {
    installedService = service;
}

} // namespace mvinternal
