#pragma once

#include "gannet/support/mxMat4.h"

namespace gannet {

// A growable stack of matrices; storage grows by 50 slots each time a push fills it, without limit.
struct mx_mat4_stack {
    int capacity;
    int item_count;
    // The last pushed matrix, or null when the stack is empty.
    mxMat4* top;
    mxMat4* stack;
};

// An empty stack with room for 30 matrices.
void mx_mat4_stack_initialize(mx_mat4_stack* stack);
void mx_mat4_stack_push(mx_mat4_stack* stack, const mxMat4* item);
// Pushes top x right (right itself onto an empty stack): a push and a multiply of the new top in one step.
void mx_mat4_stack_push_product(mx_mat4_stack* stack, const mxMat4* right);
// Drops the top; an empty stack reports and is left as it is.
void mx_mat4_stack_pop(mx_mat4_stack* stack);
// Frees the storage; the stack is then empty with capacity 0 until initialised again.
void mx_mat4_stack_release(mx_mat4_stack* stack);

} // namespace gannet
