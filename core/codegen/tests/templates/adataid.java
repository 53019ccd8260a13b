objectDataId(class) { header(&class, "objectDataId") }
