// Notification ids of the notifying collections.
#include "trellis/isequence.hpp"

// Gives each id its own qualified name as text, so the four differ; an added id needs a text not
// used here.
const INotificationId IVCollectionIds::addedId = "IVCollectionIds::addedId";
const INotificationId IVCollectionIds::removedId = "IVCollectionIds::removedId";
const INotificationId IVCollectionIds::replacedId = "IVCollectionIds::replacedId";
const INotificationId IVCollectionIds::modifiedId = "IVCollectionIds::modifiedId";
