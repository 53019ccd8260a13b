// Runs the calls and the user method generated for the class Obj against
// the routines that call_values_pg_test.cpp made, one step a run, and
// prints what came back for the test to compare with the database's shell:
//
//   call_values_check DSN returns   "text K|HEX" and "bytes K|HEX" for
//                                   f_text(K) and f_bytes(K), K = 1 to 5:
//                                   the return value's bytes in hexadecimal,
//                                   or "NULL"
//   call_values_check DSN inout     each object of objs runs its call
//                                   f_objio and is written back by updateAll
//   call_values_check DSN outs      "outs ID|HEX|TS|D|TM" for each object of
//                                   objs after its call f_outs, whose
//                                   outputs are the attributes b, ts, d and
//                                   tm; the objects of even ids have b and
//                                   tm set before the call
//   call_values_check DSN stamps S...  "stamp S|B|SEEN" for f_stamp(S, S):
//                                   the input-output time stamp and the text
//                                   of the input as the routine saw it; the
//                                   user method Restamp then stores the N-th
//                                   S into the row N of objs
//   call_values_check DSN times T...  "time T|R" for the call RTime(T) of
//                                   r_time: what the call returned
//   call_values_check DSN ov N...   "ov N|RESULT" for the call Ov(N) of the
//                                   overloaded routine ov
//   call_values_check DSN ovn N...  "ovn N|RESULT" for the call Ovn(N) of the
//                                   overloaded routine ovn (a BIGINT argument)
//   call_values_check DSN wide K...  "wide K|VALUE" for the call Wide(K) of
//                                   f_wide, a real read as long, or "wide
//                                   K|refused naming result"
//   call_values_check DSN digits K...  "digits K|VALUE" for the call
//                                   Digits(K) of f_digits, a double read as
//                                   IBinaryCodedDecimal
//   call_values_check DSN single K...  "single K|VALUE" for the call
//                                   Single(K) of f_single, a double read as
//                                   float (its shortest text, with every
//                                   digit), or "single K|refused naming
//                                   result"
//   call_values_check DSN edge K...  "edge K|D|TS|TZ" for the call Edge(K)
//                                   of f_edge, a date, a time stamp and a
//                                   time stamp with time zone read as IString
//   call_values_check DSN zoned K...  "zoned K|TS" for the call Zoned(K) of
//                                   f_zoned, a time stamp with time zone read
//                                   as ITimeStamp, or "zoned K|refused naming
//                                   result"
//   call_values_check DSN nums K...  "nums K|R|X|N|B" for the call Nums(K) of
//                                   f_nums (a real and a bigint read as float,
//                                   a double and a numeric as double, in plain
//                                   digits), or "nums K|refused naming b"
//                                   where the call failed naming b and left
//                                   every output empty
//   call_values_check DSN back      "back|SEEN|B|X" for the call Back of
//                                   f_back with input-output B (a double) and
//                                   X (a float): what the routine saw, and
//                                   what came back
//   call_values_check DSN pnums K... / pback  the same of the procedures
//                                   p_nums and p_back (PNums, PBack), each
//                                   line starting "pnums" / "pback"
//
// Prints "all checks passed" when every check holds; exit status 1
// otherwise.
#include "obj.hpp"

#include "check_program.hpp"

#include "ida/idaattr.hpp"
#include "ida/idaexcpt.hpp"

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace {

std::string hex(const std::optional<IString>& value) {
  if (!value) return "NULL";
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : std::string(value->c_str(), value->length())) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

// A time stamp as the database writes one, through a runtime attribute.
std::string shown(const std::optional<ITimeStamp>& stamp) {
  if (!stamp) return "NULL";
  IDAAttribute value("ts", IDABase::KIV_TIMESTAMP, 26, 6, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  value.setAsTimeStamp(*stamp);
  return value.asString().str();
}

// A date or a time as the database writes one, through a runtime
// attribute.
std::string shown(const std::optional<IDate>& date) {
  if (!date) return "NULL";
  IDAAttribute value("d", IDABase::KIV_DATE, 10, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  value.setAsDate(*date);
  return value.asString().str();
}
std::string shown(const std::optional<ITime>& time) {
  if (!time) return "NULL";
  IDAAttribute value("tm", IDABase::KIV_TIME, 8, 0, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  value.setAsTime(*time);
  return value.asString().str();
}

template <class Value> std::optional<Value> unlessNull(bool isNull, const Value& value) {
  return isNull ? std::nullopt : std::optional<Value>(value);
}

// A float or double in plain digits, as to_chars writes it ("-0", "nan").
template <class Number> std::string fixed(const std::optional<Number>& number) {
  if (!number) return "NULL";
  char written[400];
  return std::string(written, std::to_chars(written, written + sizeof written, *number, std::chars_format::fixed).ptr);
}

ITimeStamp parsed(const char* text) {
  IDAAttribute value("ts", IDABase::KIV_TIMESTAMP, 26, 6, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
  value.setAsTimeStamp(text);
  return value.asTimeStamp();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: call_values_check DATASOURCE returns|inout|outs|stamps|times|ov|ovn [VALUE...]\n";
    return 2;
  }
  const std::string run = argv[2];
  try {
    ObjDatastore datastore(argv[1]);
    datastore.connect(argv[1], "", "");
    ObjManager manager;

    if (run == "returns") {
      for (int k = 1; k <= 5; ++k) {
        step = "f_text(" + std::to_string(k) + ")";
        std::optional<IString> text;
        manager.Text(datastore, text, k);
        std::cout << "text " << k << "|" << hex(text) << "\n";
        step = "f_bytes(" + std::to_string(k) + ")";
        std::optional<IString> bytes;
        manager.Bytes(datastore, bytes, k);
        std::cout << "bytes " << k << "|" << hex(bytes) << "\n";
      }
    } else if (run == "inout") {
      ObjManager objects;
      objects.selectAll(datastore);
      for (const Obj& item : objects.items()) {
        Obj object = item;
        step = "f_objio of obj " + std::to_string(object.id());
        object.ObjIo(datastore);
        check(object.updateAll(datastore) == 1, "updateAll of obj " + std::to_string(object.id()));
      }
    } else if (run == "outs") {
      ObjManager objects;
      objects.selectAll(datastore);
      for (const Obj& item : objects.items()) {
        Obj object = item;
        if (object.id() % 2 == 0) {
          object.setB(IString("\x01\x02"));
          object.setTm(ITime(1, 2, 3));
        }
        step = "f_outs of obj " + std::to_string(object.id());
        object.Outs(datastore);
        std::cout << "outs " << object.id() << "|" << hex(unlessNull(object.isBNull(), object.b())) << "|"
                  << shown(unlessNull(object.isTsNull(), object.ts())) << "|"
                  << shown(unlessNull(object.isDNull(), object.d())) << "|"
                  << shown(unlessNull(object.isTmNull(), object.tm())) << "\n";
      }
    } else if (run == "stamps") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("f_stamp(") + argv[at] + ")";
        const ITimeStamp stamp = parsed(argv[at]);
        std::optional<ITimeStamp> b = stamp;
        std::optional<IString> seen;
        manager.Stamp(datastore, stamp, b, seen);
        std::cout << "stamp " << argv[at] << "|" << shown(b) << "|" << (seen ? seen->str() : "NULL") << "\n";
        step = std::string("Restamp(") + argv[at] + ")";
        check(Obj().Restamp(datastore, stamp, at - 2) == 1, step);
      }
    } else if (run == "times") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("r_time(") + argv[at] + ")";
        IDAAttribute time("a", IDABase::KIV_TIME, 15, 6, IDABase::KIV_NULLABLE, 0, IDABase::KIV_PARAM_INPUT);
        time.setAsString(argv[at]);
        std::optional<ITime> result;
        manager.RTime(datastore, result, time.asTime());
        std::cout << "time " << argv[at] << "|" << shown(result) << "\n";
      }
    } else if (run == "ov") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("ov(") + argv[at] + ")";
        std::optional<IString> result;
        manager.Ov(datastore, result, std::stoi(argv[at]));
        std::cout << "ov " << argv[at] << "|" << (result ? result->str() : "NULL") << "\n";
      }
    } else if (run == "ovn") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("ovn(") + argv[at] + ")";
        std::optional<IString> result;
        manager.Ovn(datastore, result, argv[at]);
        std::cout << "ovn " << argv[at] << "|" << (result ? result->str() : "NULL") << "\n";
      }
    } else if (run == "wide") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("f_wide(") + argv[at] + ")";
        std::optional<long> result;
        try {
          manager.Wide(datastore, result, std::stoi(argv[at]));
          std::cout << "wide " << argv[at] << "|" << (result ? std::to_string(*result) : "NULL") << "\n";
        } catch (const IException& e) {
          datastore.rollback();
          const bool named = std::string(e.text()).find("result") != std::string::npos;
          std::cout << "wide " << argv[at] << "|" << (named && !result ? "refused naming result" : e.text()) << "\n";
        }
      }
    } else if (run == "digits") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("f_digits(") + argv[at] + ")";
        std::optional<IBinaryCodedDecimal> result;
        manager.Digits(datastore, result, std::stoi(argv[at]));
        std::cout << "digits " << argv[at] << "|" << (result ? result->asString().str() : "NULL") << "\n";
      }
    } else if (run == "single") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("f_single(") + argv[at] + ")";
        std::optional<float> result;
        try {
          manager.Single(datastore, result, std::stoi(argv[at]));
          char written[64] = "NULL";
          if (result) *std::to_chars(written, written + sizeof written - 1, *result, std::chars_format::fixed).ptr = '\0';
          std::cout << "single " << argv[at] << "|" << written << "\n";
        } catch (const IException& e) {
          datastore.rollback();
          const bool named = std::string(e.text()).find("result") != std::string::npos;
          std::cout << "single " << argv[at] << "|" << (named && !result ? "refused naming result" : e.text()) << "\n";
        }
      }
    } else if (run == "edge") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("f_edge(") + argv[at] + ")";
        std::optional<IString> d, ts, tz;
        manager.Edge(datastore, std::stoi(argv[at]), d, ts, tz);
        auto text = [](const std::optional<IString>& value) { return value ? value->str() : std::string("NULL"); };
        std::cout << "edge " << argv[at] << "|" << text(d) << "|" << text(ts) << "|" << text(tz) << "\n";
      }
    } else if (run == "zoned") {
      for (int at = 3; at < argc; ++at) {
        step = std::string("f_zoned(") + argv[at] + ")";
        std::optional<ITimeStamp> result;
        try {
          manager.Zoned(datastore, result, std::stoi(argv[at]));
          std::cout << "zoned " << argv[at] << "|" << shown(result) << "\n";
        } catch (const IException& e) {
          datastore.rollback();
          const bool named = std::string(e.text()).find("result") != std::string::npos;
          std::cout << "zoned " << argv[at] << "|" << (named && !result ? "refused naming result" : e.text()) << "\n";
        }
      }
    } else if (run == "nums" || run == "pnums") {
      const bool procedure = run == "pnums";
      for (int at = 3; at < argc; ++at) {
        step = std::string(procedure ? "p_nums(" : "f_nums(") + argv[at] + ")";
        std::optional<float> r, b;
        std::optional<double> x, n;
        try {
          (manager.*(procedure ? &ObjManager::PNums : &ObjManager::Nums))(datastore, std::stoi(argv[at]), r, x, n, b);
          std::cout << run << " " << argv[at] << "|" << fixed(r) << "|" << fixed(x) << "|" << fixed(n) << "|"
                    << fixed(b) << "\n";
        } catch (const IException& e) {
          datastore.rollback();
          const bool named = std::string(e.text()).find("parameter b ") != std::string::npos;
          std::cout << run << " " << argv[at] << "|"
                    << (named && !r && !x && !n && !b ? "refused naming b" : e.text()) << "\n";
        }
      }
    } else if (run == "back" || run == "pback") {
      // Each pair goes in and comes back: -2^63 as a double to a bigint and
      // 2^53 + 1 (2^53 as a float) to a double precision, then 0 and -0.
      const std::pair<double, float> pairs[] = {{-9223372036854775808.0, 9007199254740993.0f}, {0.0, -0.0f}};
      for (const auto& [big, single] : pairs) {
        step = run == "pback" ? "p_back" : "f_back";
        std::optional<double> b = big;
        std::optional<float> x = single;
        std::optional<IString> seen;
        (manager.*(run == "pback" ? &ObjManager::PBack : &ObjManager::Back))(datastore, b, x, seen);
        std::cout << run << "|" << (seen ? seen->str() : std::string("NULL")) << "|" << fixed(b) << "|" << fixed(x) << "\n";
      }
    } else {
      check(false, "a known step, not " + run);
    }
    datastore.commit();
    datastore.disconnect();
  } catch (const IException& e) {
    std::cout << "FAILED: " << step << ": " << e.text() << "\n";
    return 1;
  }
  return checksResult();
}
