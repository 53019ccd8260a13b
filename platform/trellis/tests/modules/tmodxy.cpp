// A test module found beside its asker by the two-letter rule.
extern "C" int tmodValue() { return 42; }
