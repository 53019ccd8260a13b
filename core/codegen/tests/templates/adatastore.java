datastore(class) { header(&class, "datastore") }
