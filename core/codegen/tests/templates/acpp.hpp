cpphpp(class) {
  source(&class, "cpphpp")
  Sub class->attr
  repeat (attr) { /*  $attr->type$ $attr->name$; // $attr->hostBufferType$ $attr->hostBufferName$*/ endl }
  /*// $class->comment$*/ endl
}
