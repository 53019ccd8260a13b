-- adataid.java: the data-identifier class of a mapped class: the values of
-- its data-identifier attributes, as an immutable key.

objectDataId(class) {
  fileHeader(&class, "Data identifier")
/*
import java.math.BigDecimal;
import java.sql.Time;
import java.sql.Timestamp;
import java.util.Objects;

// Identifies one $class->name$ by its data-identifier attributes.
public final class $class->name$DataId implements java.io.Serializable {
  private static final long serialVersionUID = 1L;
*/
  repeat (class->attr | condition (attr->isDataId == "true")) {/*  private final */ javaType(&class, attr->type) /* $attr->name$;
*/}
/*
  public $class->name$DataId(*/
  repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) { javaType(&class, attr->type) /* $attr->name$*/ }
/*) {
*/
  repeat (class->attr | condition (attr->isDataId == "true")) {/*    this.$attr->name$ = $attr->name$;
*/}
/*  }
*/
  repeat (class->attr | condition (attr->isDataId == "true")) {/*
  public */ javaType(&class, attr->type) /* get$attr->Name$() {
    return $attr->name$;
  }
*/}
/*
  @Override
  public boolean equals(Object other) {
    if (this == other) {
      return true;
    }
    if (!(other instanceof $class->name$DataId)) {
      return false;
    }
    $class->name$DataId that = ($class->name$DataId) other;
    return */
  -- "this." keeps an attribute called "other" or "that" apart from the locals.
  repeat (class->attr | middle {/*
        && */} condition (attr->isDataId == "true")) {/*Objects.deepEquals(this.$attr->name$, that.$attr->name$)*/}
/*;
  }

  @Override
  public int hashCode() {
    return java.util.Arrays.deepHashCode(new Object[] {*/
  repeat (class->attr | middle {/*, */} condition (attr->isDataId == "true")) { attr->name }
/*});
  }

  @Override
  public String toString() {
    return "$class->name$DataId[" + */
  repeat (class->attr | middle {/* + ", " + */} condition (attr->isDataId == "true")) {/*"$attr->name$=" + $attr->name$*/}
/* + "]";
  }
}
*/
}
