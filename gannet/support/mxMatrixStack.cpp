#include "gannet/support/mxMatrixStack.h"

#include "gannet/base/GNAssert.h"

#include <algorithm>

namespace gannet {

namespace {

constexpr int initialCapacity = 30;
constexpr int capacityIncrement = 50;

} // namespace

void mx_mat4_stack_initialize(mx_mat4_stack* stack) {
    stack->stack = new mxMat4[initialCapacity];
    stack->capacity = initialCapacity;
    stack->item_count = 0;
    stack->top = nullptr;
}

namespace {

// After a push: a full stack grows, so that the next push always has a free slot.
void growWhenFull(mx_mat4_stack* stack) {
    if (stack->item_count == stack->capacity) {
        int newCapacity = stack->capacity + capacityIncrement;
        mxMat4* grown = new mxMat4[newCapacity];
        std::copy(stack->stack, stack->stack + stack->item_count, grown);
        delete[] stack->stack;
        stack->stack = grown;
        stack->capacity = newCapacity;
        stack->top = &stack->stack[stack->item_count - 1];
    }
}

} // namespace

void mx_mat4_stack_push(mx_mat4_stack* stack, const mxMat4* item) {
    // A released stack has no storage; start it afresh rather than write through null.
    if (!stack->stack) {
        mx_mat4_stack_initialize(stack);
    }
    // Copy first: the item may be the current top, which the growth below frees.
    const mxMat4 copy = *item;
    stack->top = &stack->stack[stack->item_count];
    *stack->top = copy;
    ++stack->item_count;
    growWhenFull(stack);
}

void mx_mat4_stack_push_product(mx_mat4_stack* stack, const mxMat4* right) {
    if (!stack->stack || !stack->top) {
        mx_mat4_stack_push(stack, right);
        return;
    }
    // The free slot above the top takes the product: the top is not copied first.
    mxMat4* slot = &stack->stack[stack->item_count];
    mxMat4Multiply(slot, stack->top, right);
    stack->top = slot;
    ++stack->item_count;
    growWhenFull(stack);
}

void mx_mat4_stack_pop(mx_mat4_stack* stack) {
    if (!gnCheck(stack->item_count > 0, "mx_mat4_stack_pop: the stack is empty")) {
        return;
    }
    --stack->item_count;
    stack->top = stack->item_count > 0 ? &stack->stack[stack->item_count - 1] : nullptr;
}

void mx_mat4_stack_release(mx_mat4_stack* stack) {
    delete[] stack->stack;
    stack->stack = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->item_count = 0;
}

} // namespace gannet
