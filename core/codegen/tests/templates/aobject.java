-- The persistent class and its forms: each file names its snippet, so a
-- test can tell which snippet wrote which file.
object(class) {
  header(&class, "object")
  Sub class->attr
  repeat (attr) { /*  $attr->type$ $attr->name$; // $attr->hostBufferName$*/ endl }
  /*// $class->comment$*/ endl
}
objectForm(class) { header(&class, "objectForm") }
objectApp(class) { header(&class, "objectApp") }
resultForm(class) { header(&class, "resultForm") }
managerForm(class) { header(&class, "managerForm") }
objectDataIdForm(class) { header(&class, "objectDataIdForm") }
dataIdResultForm(class) { header(&class, "dataIdResultForm") }
