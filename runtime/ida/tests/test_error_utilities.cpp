// Tests of the error utilities that generated embedded-SQL classes call.
#include "ida/idamsg.hpp"
#include "ida/idautil.hpp"
#include "trellis/ithread.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks helpers that turn SQL codes into exceptions, claim cursor slots under a lock, copy
// strings, and convert a caught exception into the one the caller gets. The handler tests go
// through handle, which throws the given exception, runs the handler inside the catch block and
// returns whatever escapes; the test then rethrows that to examine its class, number, codes and
// text. Expected texts are mostly built from IDAMessage, with str converting the runtime's strings
// for comparison.
std::string str(const IString& s) {
  return std::string(s.view());
}

TEST(CheckSQLError, SuccessAndWarningsPassThrough) {
  EXPECT_EQ(checkSQLError(0, "00000", "SELECT"), 0);
  // A positive code such as 466 comes back unchanged as the result; 100, also positive, raises in
  // the next test.
  EXPECT_EQ(checkSQLError(466, "0100C", "CALL"), 466);
}

TEST(CheckSQLError, ErrorsRaiseAccessErrors) {
  struct Case {
    long code;
    unsigned long errorId;
    unsigned long messageId;
  };
  // The exception's number and the number of its message text differ: -204 raises 122 with the
  // text of message 138, and 100 raises 131 with the text of 139.
  const Case cases[] = {{-204, 122, 138}, {-911, 122, 138}, {100, 131, 139}};
  for (const Case& c : cases) {
    // An SQLCA's state is five characters without a terminator.
    const char state[6] = {'4', '2', '7', '0', '4', 'X'};
    try {
      checkSQLError(c.code, state, "SELECT X");
      ADD_FAILURE() << c.code << " did not raise";
    } catch (const IDAAccessError& e) {
      // The code in the failure message tells which row broke, as the loop shares one set of
      // checks.
      EXPECT_EQ(e.errorId(), c.errorId) << c.code;
      EXPECT_EQ(e.errorCode(), c.code);
      EXPECT_EQ(str(e.errorState()), "42704");
      const std::string code = std::to_string(c.code);
      EXPECT_EQ(std::string(e.text()), str(IDAMessage(c.messageId, "SELECT X", code.c_str(), "42704")));
      EXPECT_GE(e.locationCount(), 1u);
    }
  }
}

TEST(GetCursor, TakesTheFirstFreeSlot) {
  IPrivateResource lock;
  // True marks a free slot. The result is the zero-based index, and claiming a slot sets its flag
  // to false, so the second call moves on from 1 to 2.
  IBoolean slots[] = {false, true, true};
  EXPECT_EQ(getCursor(lock, slots, 3), 1);
  EXPECT_FALSE(slots[1]);
  EXPECT_TRUE(slots[2]);
  EXPECT_EQ(getCursor(lock, slots, 3), 2);
}

TEST(GetCursor, NoFreeSlotRaises136AndChangesNothing) {
  IPrivateResource lock;
  IBoolean slots[] = {false, false};
  try {
    getCursor(lock, slots, 2);
    ADD_FAILURE() << "no exception";
  } catch (const IDAAccessError& e) {
    EXPECT_EQ(e.errorId(), 136u);
    EXPECT_FALSE(e.errorProvided());
  }
  EXPECT_FALSE(slots[0]);
  EXPECT_FALSE(slots[1]);
  // An array of length 0 has no free slot and raises in the same way.
  EXPECT_THROW(getCursor(lock, slots, 0), IDAAccessError);
  // The lock was given back: another thread can take it.
  std::thread other([&] { EXPECT_TRUE(lock.tryLock()); lock.unlock(); });
  other.join();
}

// Threads sharing one array and one lock never get the same slot.
TEST(GetCursor, ConcurrentCallersGetDistinctSlots) {
  IPrivateResource lock;
  // Four threads make 16 calls each, 64 in all, so every slot is handed out exactly once and no
  // call finds the array full. Keep the count divisible by the number of threads and the calls
  // within it: an exception from getCursor would leave the thread function and end the process.
  const int count = 64;
  IBoolean slots[count];
  std::fill(slots, slots + count, true);
  // Each thread appends to its own list, so the lists need no lock; they are read only after the
  // joins.
  std::vector<int> taken[4];
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < count / 4; ++i)
        taken[t].push_back(getCursor(lock, slots, count));
    });
  for (auto& t : threads)
    t.join();
  std::vector<bool> seen(count, false);
  for (auto& list : taken)
    for (int slot : list) {
      // A slot handed out twice finds its entry already set.
      EXPECT_FALSE(seen[slot]) << slot;
      seen[slot] = true;
    }
}

TEST(Dastrdup, CopiesOrPassesNull) {
  EXPECT_EQ(dastrdup(nullptr), nullptr);
  char* empty = dastrdup("");
  // Ends the test on null, before the pointer is read.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], '\0');
  // The copy belongs to the caller and is released with delete[].
  delete[] empty;
  const char text[] = "abc";
  char* copy = dastrdup(text);
  EXPECT_STREQ(copy, "abc");
  EXPECT_NE(copy, text);
  delete[] copy;
}

// Runs handler inside a catch block of the caught exception, as generated
// code does, and returns what leaves it.
template <class Caught, class Handler>
std::exception_ptr handle(Caught caught, Handler handler) {
  try {
    try {
      // Throws a copy whose class is the parameter's static type, so callers must pass the exact
      // class they want handled. Catching it by reference keeps that class for a handler that
      // rethrows.
      throw caught;
    } catch (IDAException& e) {
      handler(e);
    }
  } catch (...) {
    // The exception_ptr keeps the exception alive after this block, so the caller can rethrow and
    // inspect it.
    return std::current_exception();
  }
  // Null means that the handler returned normally and swallowed the exception.
  return nullptr;
}

TEST(HandleDAExc, NotFoundIsRethrownAsTheSameObjectWith122) {
  IDAException* seen = nullptr;
  auto thrown = handle(IDADataObjectNotFound("no data", 1248, IException::unrecoverable, 100, "02000"),
                       [&](IDAException& e) {
                         seen = &e;
                         handleDAExc(e, "Customer::read", 777);
                       });
  try {
    std::rethrow_exception(thrown);
  } catch (IDADataObjectNotFound& e) {
    // Equal addresses show that the handler changed the caught object in place and rethrew it,
    // instead of raising a new one.
    EXPECT_EQ(&e, seen);
    // The 777 passed in is not used for this class.
    EXPECT_EQ(e.errorId(), 122u);
    // The message and the two codes replace the original text: "no data" no longer appears.
    EXPECT_EQ(std::string(e.text()),
              str(IDAMessage(122, "Customer::read")) + "SQLCODE: 100 SQLSTATE: 02000");
  } catch (...) {
    ADD_FAILURE() << "wrong class";
  }
}

TEST(HandleDAExc, ConnectionNotOpenIsRethrownButSubclassNamesAreNot) {
  auto thrown = handle(IDAConnectionNotOpen("closed", 1216, IException::unrecoverable, -1, "08003"),
                       [](IDAException& e) { handleDAExc(e, "op", 777); });
  EXPECT_THROW(std::rethrow_exception(thrown), IDAConnectionNotOpen);
  // Only the exact names qualify: a plain access error becomes a new one.
  thrown = handle(IDAAccessError("x", 1, IException::unrecoverable, -1, "42S02"),
                  [](IDAException& e) { handleDAExc(e, "op", 777); });
  try {
    std::rethrow_exception(thrown);
  } catch (IDAAccessError& e) {
    // The caller's 777 in place of the caught 1 shows that the error was converted.
    EXPECT_EQ(e.errorId(), 777u);
  }
}

TEST(HandleDAExc, MoreThanOneRowBecomesDataObjectInvalid) {
  IDAException caught("driver says", 1260, IException::unrecoverable, -811, "01S04");
  // Added second, this text must come out ahead of "driver says".
  caught.addText("second text");
  auto thrown = handle(caught, [](IDAException& e) { handleDAExc(e, "Order::update", 777); });
  try {
    std::rethrow_exception(thrown);
  } catch (IDADataObjectInvalid& e) {
    // This case has a fixed number too; 777 plays no part, while code and state are carried over
    // from the caught exception.
    EXPECT_EQ(e.errorId(), 121u);
    EXPECT_EQ(e.errorCode(), -811);
    EXPECT_EQ(str(e.errorState()), "01S04");
    // The caught exception's texts follow the new message, newest first.
    EXPECT_EQ(std::string(e.text()), str(IDAMessage(121, "Order::update")) + "second text" + "driver says");
  } catch (...) {
    ADD_FAILURE() << "wrong class";
  }
}

TEST(HandleDAExc, OtherStatesBecomeAccessErrorsWithTheCallersNumber) {
  auto thrown = handle(IDAException("no table", 1260, IException::unrecoverable, -204, "42S02"),
                       [](IDAException& e) { handleDAExc(e, "Order::read", 138); });
  try {
    // Stands ahead of the IDAAccessError handler because the first matching handler wins: a more
    // specific class must be tried before a more general one.
    std::rethrow_exception(thrown);
  } catch (IDADataObjectInvalid&) {
    ADD_FAILURE() << "wrong class";
  } catch (IDAAccessError& e) {
    // A catch by reference also accepts derived classes, so the name pins down the exact one.
    EXPECT_STREQ(e.name(), "IDAAccessError");
    EXPECT_EQ(e.errorId(), 138u);
    EXPECT_EQ(e.errorCode(), -204);
    EXPECT_EQ(str(e.errorState()), "42S02");
    EXPECT_EQ(std::string(e.text()), str(IDAMessage(138, "Order::read")) + "no table");
  }
}

TEST(HandleDAExcIgnoreMultRows, IgnoresOnlyMoreThanOneRow) {
  // The code is 0 here, so the state 01S04 alone marks the case to be ignored.
  auto thrown = handle(IDAException("many", 1260, IException::unrecoverable, 0, "01S04"),
                       [](IDAException& e) { handleDAExcIgnoreMultRows(e, "op"); });
  EXPECT_EQ(thrown, nullptr);

  thrown = handle(IDAException("bad", 1260, IException::unrecoverable, -1, "23000"),
                  [](IDAException& e) { handleDAExcIgnoreMultRows(e, "op"); });
  try {
    std::rethrow_exception(thrown);
  } catch (IDAAccessError& e) {
    // This handler takes no number from the caller and uses 122 for other states.
    EXPECT_EQ(e.errorId(), 122u);
    EXPECT_EQ(str(e.errorState()), "23000");
  }

  thrown = handle(IDADataObjectNotFound("none", 1248, IException::unrecoverable, 100, "02000"),
                  [](IDAException& e) { handleDAExcIgnoreMultRows(e, "op"); });
  // A missing row is not ignored: it still leaves with its own class.
  EXPECT_THROW(std::rethrow_exception(thrown), IDADataObjectNotFound);
}

}  // namespace
