-- Helpers shared by the Java fixture templates.
header(class, kind) { /*// $kind$ of $class->name$ in package $class->packageName$*/ endl }
