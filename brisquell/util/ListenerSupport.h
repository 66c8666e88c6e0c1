#pragma once

// A list of listeners that a class notifies. The listeners are not owned. Main thread only.

#include <algorithm>
#include <vector>

namespace brisquell {

template <class Listener> class ListenerSupport {
public:
    // A listener already in the list is not added twice.
    void addListener(Listener* listener) {
        if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) {
            mListeners.push_back(listener);
        }
    }
    void removeListener(Listener* listener) {
        mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
    }
    const std::vector<Listener*>& getListeners() const { return mListeners; }

    // Calls the function with each listener, the last added first. The list is read again before every
    // call, so a listener may remove itself during its call; the walk ends when the list has become
    // shorter than the next index.
    template <typename Function> void notifyListeners(Function function) {
        for (size_t index = mListeners.size(); index-- > 0;) {
            if (index >= mListeners.size()) {
                return;
            }
            function(mListeners[index]);
        }
    }

private:
    std::vector<Listener*> mListeners;
};

} // namespace brisquell
