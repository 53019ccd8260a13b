source(class, kind) { /*// $kind$ of $class->name$ in $class->cppFileName$*/ endl }
