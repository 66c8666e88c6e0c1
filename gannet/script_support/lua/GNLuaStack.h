#pragma once

// Owns one Lua state, set up with the libraries scripts may use, the engine's class bindings, the
// reference tables and the module loader, and offers the operations everyone else runs scripts through:
// pushing values, running code from strings and files, and calling script functions by handler id in
// protected mode. Main thread only.

#include "gannet/base/GNObject.h"
#include "gannet/script_support/GNScriptObjectKeeper.h"
#include "gannet/script_support/lua/GNLuaBudget.h"
#include "gannet/script_support/lua/GNLuaValue.h"

#include <tolua++.h>

#include <memory>
#include <string>

namespace gannet {

class GNArray;

// A keeper of its state's userdata: an engine object that ends is cut off here whichever engine is
// current.
class GNLuaStack : public GNObject, public GNScriptObjectKeeper {
public:
    // Initialised and autoreleased; null when the state cannot be made.
    static GNLuaStack* create();
    // Wraps a state that is already set up and takes it over (the stack closes it); autoreleased.
    static GNLuaStack* attach(lua_State* L);

    ~GNLuaStack() override;

    virtual bool init();
    virtual bool initWithLuaState(lua_State* L);

    lua_State* getLuaState() const { return mState; }
    // The limits of a state made by init; null for an attached one.
    GNLuaBudget* getBudget() const { return mBudget.get(); }

    // Appends "<path>/?.lua" to the module search path.
    virtual void addSearchPath(const char* path);
    // Makes the function the second module loader (after the preload one): the loader added last is
    // asked first. Null adds nothing.
    virtual void addLuaLoader(lua_CFunction func);

    void removeScriptObjectByGNObject(GNObject* object) override;
    virtual void removeScriptHandler(int handler);
    // A new handler id for the function of the id, -1 when the id names no function.
    virtual int reallocateScriptHandler(int handler);

    // Runs the text as a chunk (its own chunk name); the chunk's result as executeFunction gives it.
    virtual int executeString(const char* code);
    // Runs a script file found through the checked resource lookup; 0 when it ran, 1 when it could not be
    // found, loaded or run (why: getScriptFileError). The chunk's results stay on the stack until the next
    // clean.
    virtual int executeScriptFile(const char* filename);
    // Why the last executeScriptFile failed: Lua's message (with the file and line where Lua knows them);
    // "" after one that ran.
    const std::string& getScriptFileError() const { return mScriptFileError; }
    // Calls the global function of the name, 0 when there is none.
    virtual int executeGlobalFunction(const char* functionName);

    // Empties the state's stack.
    virtual void clean();
    virtual void pushInt(int intValue);
    virtual void pushFloat(float floatValue);
    virtual void pushBoolean(bool boolValue);
    virtual void pushString(const char* stringValue);
    virtual void pushString(const char* stringValue, int length);
    virtual void pushNil();
    // Records the object so that its userdata is cut off when it ends; nil for null.
    virtual void pushGNObject(GNObject* object, const char* typeName);
    virtual void pushGNLuaValue(const GNLuaValue& value);
    virtual void pushGNLuaValueDict(const GNLuaValueDict& dict);
    virtual void pushGNLuaValueArray(const GNLuaValueArray& array);
    // Pushes the function of the handler id; false, with nothing pushed, when there is none.
    virtual bool pushFunctionByHandler(int handler);
    // Calls the function below its numArgs arguments in protected mode with one result and pops them
    // all. The result as an int (a boolean as 0 or 1), 0 for anything else and for an error.
    virtual int executeFunction(int numArgs);
    // The numArgs arguments are pushed; calls the handler's function with them. The stack is empty after.
    virtual int executeFunctionByHandler(int handler, int numArgs);
    // Calls the handler's function with the numArgs pushed arguments and appends its numResults results
    // to the array, last result first. 1, or 0 for a null array or an error. The stack is empty after.
    virtual int executeFunctionReturnArray(int handler, int numArgs, int numResults, GNArray* resultArray);
    // While a file run or a protected call of this stack is in progress: takes the assertion, which fails
    // the binding that reached it. Otherwise false.
    virtual bool handleAssert(const char* message);

    // Loads the bytes as a chunk of the name into the state given; the load status. A failure leaves Lua's
    // message pushed and logs it.
    static int luaLoadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName);

private:
    int runProtected(int numArgs, int numResults, int functionIndex);

    // Declared before the state it allocates for, so that it outlives it.
    std::unique_ptr<GNLuaBudget> mBudget;
    lua_State* mState = nullptr;
    std::string mScriptFileError;
    // File runs and protected calls in progress; the engine's coroutine resumes do not count.
    int mCallDepth = 0;
};

} // namespace gannet
