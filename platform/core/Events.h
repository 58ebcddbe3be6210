/*
 * Gives forms and controls their event vocabulary: handler types held as std::function, shift
 * flags, key codes, and Bind overloads that wrap a member function as a handler. Key and Action
 * travel by reference, so what a handler writes there reaches the code that fired the event.
 */
#pragma once

#include <functional>

namespace platform {

class TObject {
 public:
  // Virtual because a form deletes its components through TObject pointers.
  virtual ~TObject() = default;
};

using Word = unsigned short;

// Flags combine by bitwise or: Shift with Ctrl is 1 | 4 = 5.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8 };
using TShiftState = unsigned;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Virtual key codes the program compares against.
constexpr Word VK_RETURN = 13;
constexpr Word VK_ESCAPE = 27;

// Binds an event to a member function of a form, the way a stored layout names its handlers.
template <class C>
TNotifyEvent Bind(C* self, void (C::*handler)(TObject*)) {
  // The lambda holds a bare pointer, so the object must outlive every call of the event.
  return [self, handler](TObject* sender) { (self->*handler)(sender); };
}
template <class C>
TKeyEvent Bind(C* self, void (C::*handler)(TObject*, Word&, TShiftState)) {
  return [self, handler](TObject* s, Word& key, TShiftState shift) {
    (self->*handler)(s, key, shift);
  };
}
template <class C>
TCloseEvent Bind(C* self, void (C::*handler)(TObject*, TCloseAction&)) {
  return [self, handler](TObject* s, TCloseAction& action) { (self->*handler)(s, action); };
}
template <class C>
TMouseMoveEvent Bind(C* self, void (C::*handler)(TObject*, TShiftState, int, int)) {
  return [self, handler](TObject* s, TShiftState shift, int x, int y) {
    (self->*handler)(s, shift, x, y);
  };
}

}  // namespace platform
