manager(class) { header(&class, "manager") }
dataIdManager(class) { header(&class, "dataIdManager") }
