// Prints the common source line, then the class's DSType.
cpprdb(class) { source(&class, "cpprdb") /*// $class->DSType$*/ endl }
