/*
 * Holds the login identity and connection globals, and copies the ten identity values to and from
 * lists. All three functions repeat the same field order, which must stay identical so that
 * setIdentity(identityFields()) changes nothing.
 */
#include "app/globals.h"
#include <QStringList>

QString gUserCode, gUserName, gDeptCode, gDeptName, gPostCode, gPostName, gDeptCategoryCode,
    gDeptCategoryName, gPostCategoryCode, gPostCategoryName;
QString gCompanyName, gCompanyNameEn, gConnString, gCommandLine, gDbEdition;
Qt::CursorShape gHandCursor = Qt::ArrowCursor;

void setIdentity(const QStringList& f)
{
    QString* fieldRefs[] = {&gUserCode, &gUserName, &gDeptCode, &gDeptName, &gPostCode,
                        &gPostName, &gDeptCategoryCode, &gDeptCategoryName, &gPostCategoryCode, &gPostCategoryName};
    // A short list blanks the rest: with three fields, gDeptName onward become empty. Fields past
    // the tenth are ignored.
    for (int i = 0; i < 10; ++i)
        *fieldRefs[i] = i < f.size() ? f[i] : QString();
}

QStringList identityFields()
{
    return {gUserCode, gUserName, gDeptCode, gDeptName, gPostCode,
            gPostName, gDeptCategoryCode, gDeptCategoryName, gPostCategoryCode, gPostCategoryName};
}

Identity currentIdentity()
{
    return {gUserCode, gUserName, gDeptCode, gDeptName, gPostCode,
            gPostName, gDeptCategoryCode, gDeptCategoryName, gPostCategoryCode, gPostCategoryName};
}
