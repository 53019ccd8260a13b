POBeanInfo(class) { header(&class, "POBeanInfo") }
ManagerBeanInfo(class) { header(&class, "ManagerBeanInfo") }
DatastoreBeanInfo(class) { header(&class, "DatastoreBeanInfo") }
DataIdBeanInfo(class) { header(&class, "DataIdBeanInfo") }
DataIdManagerBeanInfo(class) { header(&class, "DataIdManagerBeanInfo") }
