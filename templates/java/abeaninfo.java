-- abeaninfo.java: the BeanInfo classes of a mapped class, which describe
-- the classes' properties to bean tools.

beanInfoImports() {
/*
import java.beans.BeanDescriptor;
import java.beans.IntrospectionException;
import java.beans.PropertyDescriptor;
import java.beans.SimpleBeanInfo;

*/
}

-- A BeanInfo with a bean descriptor only: the class has no properties of
-- its own worth listing.
plainBeanInfo(class, bean) {
  fileHeader(&class, "Bean information") beanInfoImports()
/*public class $bean$BeanInfo extends SimpleBeanInfo {
  @Override
  public BeanDescriptor getBeanDescriptor() {
    return new BeanDescriptor($bean$.class);
  }
}
*/
}

POBeanInfo(class) {
  fileHeader(&class, "Bean information") beanInfoImports()
/*// The properties of $class->name$: one per attribute.
public class $class->name$BeanInfo extends SimpleBeanInfo {
  @Override
  public BeanDescriptor getBeanDescriptor() {
    BeanDescriptor descriptor = new BeanDescriptor($class->name$.class);
    descriptor.setDisplayName(*/ javaString(class->displayName) /*);
    return descriptor;
  }

  @Override
  public PropertyDescriptor[] getPropertyDescriptors() {
    try {
      return new PropertyDescriptor[] {*/
  repeat (class->attr | middle {/*,*/}) {/*
        property("$attr->name$", "get$attr->Name$", "set$attr->Name$", */ javaString(attr->displayName) /*, */ javaString(attr->shortFlyText) /*)*/}
/*
      };
    } catch (IntrospectionException e) {
      throw new IllegalStateException(e);
    }
  }

  private static PropertyDescriptor property(String name, String getter, String setter, String displayName,
                                             String description) throws IntrospectionException {
    PropertyDescriptor property = new PropertyDescriptor(name, $class->name$.class, getter, setter);
    property.setDisplayName(displayName);
    property.setShortDescription(description);
    return property;
  }
}
*/
}

ManagerBeanInfo(class) { plainBeanInfo(&class, class->name + "Manager") }

DatastoreBeanInfo(class) {
  fileHeader(&class, "Bean information") beanInfoImports()
/*// The properties of $class->name$Datastore: its driver and URL, read only.
public class $class->name$DatastoreBeanInfo extends SimpleBeanInfo {
  @Override
  public PropertyDescriptor[] getPropertyDescriptors() {
    try {
      return new PropertyDescriptor[] {
        new PropertyDescriptor("driverName", $class->name$Datastore.class, "getDriverName", null),
        new PropertyDescriptor("url", $class->name$Datastore.class, "getUrl", null)
      };
    } catch (IntrospectionException e) {
      throw new IllegalStateException(e);
    }
  }
}
*/
}

DataIdBeanInfo(class) {
  fileHeader(&class, "Bean information") beanInfoImports()
/*// The properties of $class->name$DataId: its identifying values, read only.
public class $class->name$DataIdBeanInfo extends SimpleBeanInfo {
  @Override
  public PropertyDescriptor[] getPropertyDescriptors() {
    try {
      return new PropertyDescriptor[] {*/
  repeat (class->attr | middle {/*,*/} condition (attr->isDataId == "true")) {/*
        new PropertyDescriptor("$attr->name$", $class->name$DataId.class, "get$attr->Name$", null)*/}
/*
      };
    } catch (IntrospectionException e) {
      throw new IllegalStateException(e);
    }
  }
}
*/
}

DataIdManagerBeanInfo(class) { plainBeanInfo(&class, class->name + "DataIdManager") }
