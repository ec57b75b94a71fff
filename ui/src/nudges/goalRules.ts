// The daily goal's milestones: halfway, reached and exceeded (125 %), each
// once per day and target.

export interface GoalState {
  target: number;
  date: string;
  halfway: boolean;
  reached: boolean;
  exceeded: boolean;
}

export type GoalMilestone = 'goal-halfway' | 'goal-achieved' | 'goal-exceeded';

export const freshGoalState = (target: number, date: string): GoalState => ({ target, date, halfway: false, reached: false, exceeded: false });

/** The milestones due now, in order, and the flags once they are sent. */
export function goalStep(state: GoalState | null, { goalHours, date, total, tracking }: { goalHours: number; date: string; total: number; tracking: boolean }): { state: GoalState; due: GoalMilestone[] } {
  const target = Math.round(goalHours * 3600);
  let s = state && state.target === target && state.date === date ? state : freshGoalState(target, date);
  const due: GoalMilestone[] = [];
  if (!tracking || target <= 0) return { state: s, due };
  s = { ...s };
  if (!s.halfway && total >= target / 2) {
    s.halfway = true;
    due.push('goal-halfway');
  }
  if (!s.reached && total >= target) {
    s.reached = true;
    due.push('goal-achieved');
  }
  if (!s.exceeded && total >= 1.25 * target) {
    s.exceeded = true;
    due.push('goal-exceeded');
  }
  return { state: s, due };
}
