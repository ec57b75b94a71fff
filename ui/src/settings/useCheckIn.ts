// The check-in switch: on by default until the user chooses, off as soon as
// they do; the choice is kept per account on this device as well as stored.
import { useCallback, useMemo, useState } from 'react';
import { CHECKINS_DEFAULT_ON, hasCheckinChoice, readCheckinSuppressions, resolveCheckinConfig, setCheckinChoice } from '../kit/services/checkIns';
import type { UserProfile } from '../user/UserProvider';

/** `idsKey`: the dashboard's project ids joined by "|". */
export function useCheckInSwitch(profile: UserProfile | null, stored: boolean, write: (on: boolean) => void, idsKey: string) {
  // Bumped after a stored choice, so the source is read again.
  const [choices, setChoices] = useState(0);
  const source = useMemo(() => {
    void choices;
    if (!profile) return 'no-profile';
    return resolveCheckinConfig(profile, {
      legacyOptOut: readCheckinSuppressions(),
      choiceMirror: hasCheckinChoice(profile.id),
      defaultOn: CHECKINS_DEFAULT_ON,
      projectIds: idsKey ? idsKey.split('|') : [],
    }).source;
  }, [profile, idsKey, choices]);
  const byDefault = source === 'default-on' && !stored;
  const toggle = useCallback(() => {
    const next = byDefault ? false : !stored;
    if (profile) setCheckinChoice(profile.id, next);
    setChoices((n) => n + 1);
    write(next);
  }, [byDefault, stored, profile, write]);
  // Choosing an interval is a check-in choice too, so it stores the switch as shown:
  // on by default stays on rather than reading the stored off.
  const keepShown = useCallback(() => {
    if (!byDefault) return;
    if (profile) setCheckinChoice(profile.id, true);
    setChoices((n) => n + 1);
    write(true);
  }, [byDefault, profile, write]);
  return useMemo(() => ({ on: stored || byDefault, byDefault, toggle, keepShown }), [stored, byDefault, toggle, keepShown]);
}
