-- A small template set: arguments, variables, loops and transforms.
set escape "\\"
quoted(q, name) { Var inner inner = name q inner | change(q, q + q) q }
main(class) {
  /*class */ quoted("\"", "a\"b") endl
  repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) { attr->name | upperCase(1, 1) }
  if (class->name != "") { /*named*/ } else { /*unnamed*/ }
}
