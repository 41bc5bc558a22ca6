<?php
/* Kestrova web entry: mails one submitted bracket to the pool manager as a web entry record
   (JavaName: ... :END and so on), which Kestrova imports.

   Kestrova writes the pool manager's address and the pool's web site in here when it creates
   the script: entries go to that address only, whatever a form posts, and the browser is sent
   on only to pages of that site. A script without an address sends nothing. */
$ALLOWED_RECIPIENTS = array();
$POOL_SITE = '';

function kv_field($name) {
  if (!isset($_POST[$name])) return '';
  $value = is_array($_POST[$name]) ? '' : (string)$_POST[$name];
  if (function_exists('get_magic_quotes_gpc') && @get_magic_quotes_gpc()) $value = stripslashes($value);
  return $value;
}

/* A value inside the record: the record's own end marker and line breaks are taken out. */
function kv_record_value($value) {
  $value = str_ireplace(':END', '', $value);
  return trim(preg_replace('/[\r\n\t]+/', ' ', $value));
}

/* A value for a mail header or a redirect: one with a line break is refused outright, so
   nothing can add headers of its own. */
function kv_header_value($value) {
  if (preg_match('/[\r\n]/', $value)) kv_page('Entry not sent', 'The entry form sent a value with a line break.');
  return trim($value);
}

function kv_valid_address($address) {
  return filter_var($address, FILTER_VALIDATE_EMAIL) !== false && !preg_match('/[\r\n,;]/', $address);
}

function kv_page($title, $message) {
  header('Content-Type: text/html; charset=utf-8');
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>' . htmlspecialchars($title, ENT_QUOTES, 'UTF-8') .
       '</title></head><body style="font-family:Helvetica,Arial,sans-serif">' .
       '<h2>' . htmlspecialchars($title, ENT_QUOTES, 'UTF-8') . '</h2><p>' .
       htmlspecialchars($message, ENT_QUOTES, 'UTF-8') . '</p></body></html>';
  exit;
}

if ($_SERVER['REQUEST_METHOD'] !== 'POST') kv_page('Entry not sent', 'Please send your bracket from the entry form.');

$recipient = count($ALLOWED_RECIPIENTS) > 0 ? trim($ALLOWED_RECIPIENTS[0]) : '';
if (!kv_valid_address($recipient)) kv_page('Entry not sent', 'This script has no valid pool manager address.');

$name = kv_record_value(kv_field('field0'));
$email = kv_record_value(kv_field('field1'));
$picks = preg_replace('/[^0-9,]/', '', kv_field('picks'));
if ($name === '' || $picks === '') kv_page('Entry not sent', 'Your name and your picks are needed.');

$record = "JavaName:" . $name . ":END\r\n" . "JavaEmail:" . $email . ":END\r\n";
for ($i = 1; $i <= 5; $i++) {
  if (isset($_POST['field' . ($i + 1)])) $record .= "JavaInfo" . $i . ":" . kv_record_value(kv_field('field' . ($i + 1))) . ":END\r\n";
}
$record .= "JavaTiebreaker:" . kv_record_value(kv_field('tiebreaker')) . ":END\r\n";
$record .= "JavaData:" . $picks . ":END\r\n";

$title = kv_header_value(kv_field('pool_title'));
$subject = 'Bracket entry' . ($title !== '' ? ' - ' . $title : '') . ': ' . kv_header_value($name);
$headers = "Content-Type: text/plain; charset=utf-8\r\n";
if (kv_valid_address($email)) $headers .= "Reply-To: " . $email . "\r\n";

if (!mail($recipient, '=?UTF-8?B?' . base64_encode($subject) . '?=', $record, $headers))
  kv_page('Entry not sent', 'The server could not send your entry. Please try again later.');

$redirect = kv_header_value(kv_field('redirect'));
if ($POOL_SITE !== '' && preg_match('#^https?://[^\s"<>]+$#i', $redirect) &&
    strncasecmp($redirect, $POOL_SITE, strlen($POOL_SITE)) === 0) {
  header('Location: ' . $redirect);
  exit;
}
kv_page('Thank you', 'Your bracket has been sent to the pool manager.');
?>
